/*
 * Turns the program's arguments into a DesktopOptions value and works out the two settings that
 * need more than parsing, the language and the data folder. Parsing stops at the first bad
 * argument and hands back none with one reason, so a caller gets either a complete set of options
 * or none. It touches no files; only the data folder step reads the environment and creates
 * directories, and it works on options parsed before.
 */
#include "DesktopOptions.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace desktop {
namespace {
// Reads decimal WxH with each side from 64 to 16384. The outputs are written only after every
// check has passed, so a refused text leaves the caller's width and height as they were.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    // The first number must end exactly at the 'x'. In "54 0x960" strtol stops at index 2 while
    // the 'x' is at 4, so the text is refused.
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    // Nothing may follow the second number: "540x960x2" stops at the second 'x' and fails here.
    if (*end != '\0') return false;
    // strtol clamps a number too large for a long, so the upper bound refuses overflow too, and
    // the casts to int below lose nothing.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}
}  // namespace

const char* DesktopUsage() {
    return "usage: zindle [options]\n"
           "  --windowed | --fullscreen   window mode (default as the last run left it, at\n"
           "                              first windowed; F11 and Alt+Enter toggle)\n"
           "  --size WxH                  window size in points (default the last run's,\n"
           "                              at first 540x960)\n"
           "  --language en|zh-Hans|zh-Hant\n"
           "  --data-dir DIR              progress, settings, analytics log, shared pictures\n"
           "                              (default $XDG_DATA_HOME/zindle)\n"
           "  --seed N                    seed the random generator\n"
           "  --script FILE               run a driver script against the window, then quit\n"
           "  --trace FILE                where the script's records go (default stdout)\n"
           "  --reset-progress            remove stored progress and settings, then start\n"
           "  --mute                      no sound\n"
           "  --hidden                    draw without showing the window (tests)\n"
           "  --stats                     print start-up time, frame times and draw calls\n"
           "                              on standard error when the game ends\n"
           "  --help, --version\n";
}

// Starts at 1 to pass over the program name. A repeated option overwrites the earlier one, and
// --help does not end the parsing, so a bad argument after it is still an error.
std::optional<DesktopOptions> ParseDesktopOptions(int argc, char** argv, std::string& error) {
    DesktopOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves the loop past it, since i is
        // captured by reference. The value is taken whatever it looks like: "--script --mute"
        // names a script called "--mute" and leaves the sound on.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--windowed" || a == "--fullscreen") {
            o.fullscreen = a == "--fullscreen";
            // Set for both modes, because fullscreen == false alone cannot tell an explicit
            // --windowed from the default.
            o.modeGiven = true;
        } else if (a == "--hidden")
            o.hidden = true;
        else if (a == "--reset-progress")
            o.resetProgress = true;
        else if (a == "--mute")
            o.mute = true;
        else if (a == "--stats")
            o.stats = true;
        else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ParseSize(v, o.width, o.height)) {
                error = "bad --size " + v + " (expected WxH, e.g. 540x960)";
                return std::nullopt;
            }
            o.sizeGiven = true;
        } else if (a == "--language") {
            if (!value(v)) return std::nullopt;
            if (v != "en" && v != "zh-Hans" && v != "zh-Hant") {
                error = "unknown language " + v + " (en, zh-Hans or zh-Hant)";
                return std::nullopt;
            }
            o.language = v;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps, turning "-1" into 18446744073709551615,
            // hence the test of the first character. Text after the digits, as in "12a", leaves
            // end short of the terminator.
            if (v.empty() || *end != '\0' || v[0] == '-') {
                error = "bad --seed " + v;
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Checked after the loop so that --trace may come before --script.
    if (!o.trace.empty() && o.script.empty()) {
        error = "--trace needs --script (the trace records what a script does)";
        return std::nullopt;
    }
    return o;
}

std::optional<QorLanguage> LanguageOption(const DesktopOptions& o) {
    if (o.language.empty()) return std::nullopt;
    return QorLanguageHelpers::FromKey(o.language);
}

// Picks the first usable of --data-dir, XDG_DATA_HOME and HOME. The option's folder is taken as
// given, while the other two get subfolders: HOME=/home/u leads to /home/u/.local/share/zindle. A
// relative XDG_DATA_HOME is passed over in favour of HOME.
std::string ResolveDataDir(const DesktopOptions& o, std::string& error) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (!o.dataDir.empty()) {
        dir = o.dataDir;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute()) {
        dir = fs::path(x) / "zindle";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "zindle";
    } else {
        error = "neither XDG_DATA_HOME nor HOME is set";
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so its result is not
    // used; the error code and the folder's presence decide.
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return {};
    }
    return dir.string();
}

}  // namespace desktop
