#pragma once
#include <string>

namespace eng {

// A font asset as labels refer to it: a name and the file it comes from. Loading and
// rasterising belong to the renderer, which caches by this object.
class Font {
  public:
    std::string name;
    std::string path;  // a TrueType/OpenType file; empty means the renderer's default

    Font() = default;
    Font(std::string fontName, std::string fontPath)
        : name(std::move(fontName)), path(std::move(fontPath)) {}
};

}  // namespace eng
