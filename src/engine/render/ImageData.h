#pragma once
#include <cstdint>
#include <vector>

namespace eng {

// Decoded pixels: 8-bit RGBA, rows from the top of the picture down, no padding.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace eng
