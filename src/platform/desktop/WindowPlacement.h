#pragma once
#include <optional>
#include <string>

namespace platform {

// Where the window was and how big, kept in a small text file in the data folder so that
// the next start opens it the same way: "x y width height fullscreen" on one line (window
// coordinates of the desktop; fullscreen 0 or 1). A file that is missing or does not read
// as that is ignored, so a damaged one costs nothing but the placement.
struct WindowPlacement {
    static constexpr const char* kFile = "window.txt";

    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;

    // Sizes from 100 to 16384 pixels; positions within a million of the origin.
    static std::optional<WindowPlacement> Parse(const std::string& text);
    std::string Format() const;

    // From and to `folder`/window.txt; Save reports nothing on failure (the next start
    // simply opens the window as a first start does).
    static std::optional<WindowPlacement> Load(const std::string& folder);
    bool Save(const std::string& folder) const;
};

}  // namespace platform
