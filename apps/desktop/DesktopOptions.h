#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "locale/QorLanguage.h"

namespace desktop {

struct DesktopOptions {
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // --size was given (else the last run's size is kept)
    bool modeGiven = false;  // --windowed or --fullscreen was given
    std::string language;    // empty: the stored or preferred language
    std::string dataDir;     // empty: $XDG_DATA_HOME/zindle (or ~/.local/share/zindle)
    std::optional<uint64_t> seed;
    std::string script;  // a headless-driver script run against the window
    std::string trace;   // where the script's records go (default standard output)
    bool resetProgress = false;
    bool hidden = false;  // no visible window (tests); the frame is still drawn
    bool mute = false;    // no audio device
    bool stats = false;   // frame timing and draw calls on standard error at the end
};

// Parses the command line; on a bad option returns none with the reason in `error`.
std::optional<DesktopOptions> ParseDesktopOptions(int argc, char** argv, std::string& error);
const char* DesktopUsage();
// The language --language names, if any.
std::optional<QorLanguage> LanguageOption(const DesktopOptions& options);
// The data folder the options name, created if missing; empty when it cannot be made.
std::string ResolveDataDir(const DesktopOptions& options, std::string& error);

}  // namespace desktop
