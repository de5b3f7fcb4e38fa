/*
 * Holds pixels that are either stored or still pending as a paint function. Resize and SetPixels
 * drop a pending paint, PaintLater drops the stored pixels, and GetPixel and SetPixel run the
 * paint before they touch the buffer. Running it leaves _version alone, because PaintLater has
 * already raised it.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/system/Log.h"

namespace eng {

Texture::Texture(std::string textureName, int width, int height, glm::u8vec4 fill)
    : name(std::move(textureName)) {
    Resize(width, height, fill);
}

void Texture::Resize(int width, int height, glm::u8vec4 fill) {
    _paint = nullptr;
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.resize(size_t(_width) * size_t(_height) * 4);
    for (size_t i = 0; i < _pixels.size(); i += 4)
        for (int k = 0; k < 4; ++k) _pixels[i + k] = fill[k];
    ++_version;
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Negative sizes are tested before the casts, which would wrap them. A 2 by 3 picture needs 24
    // bytes; on a mismatch the old pixels, pending paint and version stay.
    if (width < 0 || height < 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error("Texture " + name + ": the pixel buffer does not match its size.");
        return false;
    }
    _paint = nullptr;
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    ++_version;
    return true;
}

void Texture::PaintLater(int width, int height, std::function<std::vector<uint8_t>()> paint) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.clear();
    _paint = std::move(paint);
    ++_version;
}

void Texture::Paint() const {
    // The function is taken out and the member cleared before the call, so a paint that reads this
    // texture does not start itself again.
    auto paint = std::move(_paint);
    _paint = nullptr;
    std::vector<uint8_t> rgba = paint();
    if (rgba.size() != size_t(_width) * size_t(_height) * 4) {
        Log::Error("Texture " + name + ": the painted pixels do not match its size.");
        // Zeroed pixels of the right length keep the index arithmetic of GetPixel and SetPixel
        // inside the buffer.
        rgba.assign(size_t(_width) * size_t(_height) * 4, 0);
    }
    _pixels = std::move(rgba);
}

glm::u8vec4 Texture::GetPixel(int x, int y) const {
    if (_paint) Paint();
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    const size_t i = (size_t(y) * size_t(_width) + size_t(x)) * 4;
    return {_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]};
}

void Texture::SetPixel(int x, int y, glm::u8vec4 c) {
    if (_paint) Paint();
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const size_t i = (size_t(y) * size_t(_width) + size_t(x)) * 4;
    for (int k = 0; k < 4; ++k) _pixels[i + k] = c[k];
    ++_version;
}

}  // namespace eng
