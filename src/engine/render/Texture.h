#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/system/Math.h"

namespace eng {

// An RGBA8 image, rows bottom to top (row 0 is the bottom, as texture coordinates have
// it). No GL here: renderers upload it and watch Version() for edits.
//
// The pixels may come later: PaintLater gives the size at once and a function that makes
// the pixels, run the first time anything reads or writes them (on the main thread, as
// every use of a texture). A game that draws its pictures in code then pays for each
// picture when it is first shown, not before its first frame.
class Texture {
  public:
    std::string name;

    Texture() = default;
    Texture(std::string textureName, int width, int height,
            glm::u8vec4 fill = {255, 255, 255, 255});

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Sizes below 0 become 0; the pixels are filled anew.
    void Resize(int width, int height, glm::u8vec4 fill = {255, 255, 255, 255});
    // Takes width * height * 4 bytes; refuses (and logs) a buffer of another length.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // paint returns width * height * 4 bytes; a buffer of another length is refused (and
    // logged) when it runs, leaving the texture transparent.
    void PaintLater(int width, int height, std::function<std::vector<uint8_t>()> paint);
    const std::vector<uint8_t>& Pixels() const {
        if (_paint) Paint();
        return _pixels;
    }
    glm::u8vec4 GetPixel(int x, int y) const;       // transparent black outside
    void SetPixel(int x, int y, glm::u8vec4 rgba);  // ignored outside
    uint64_t Version() const { return _version; }

  private:
    void Paint() const;  // runs the pending paint function

    int _width = 0, _height = 0;
    // Filled by a pending paint function on first use, so changed by const readers.
    mutable std::vector<uint8_t> _pixels;
    mutable std::function<std::vector<uint8_t>()> _paint;
    uint64_t _version = 0;
};

}  // namespace eng
