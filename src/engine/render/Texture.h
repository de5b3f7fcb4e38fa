#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/Math.h"

namespace eng {

// An RGBA8 image, rows bottom to top (row 0 is the bottom, as texture coordinates have
// it). No GL here: renderers upload it and watch Version() for edits.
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
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    glm::u8vec4 GetPixel(int x, int y) const;       // transparent black outside
    void SetPixel(int x, int y, glm::u8vec4 rgba);  // ignored outside
    uint64_t Version() const { return _version; }

  private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 0;
};

}  // namespace eng
