#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/Math.h"

// Paints the game's icon: the rounded cube of the puzzle, its three visible sides in the
// title's first colours, lit the way the game lights its meshes (ambient plus one
// directional light), on the game's background blue. Supersampled, so edges are smooth.
class IconPainter {
  public:
    struct Style {
        int size = 512;
        // Full bleed: the blue fills the square (maskable and Apple icons, which the system
        // crops). Otherwise the blue is a rounded square with clear corners.
        bool fullBleed = false;
        // The radius of the circle the cube's outline fits in, as a fraction of the size.
        float cubeRadius = 0.36f;
    };

    // RGBA rows, top row first.
    static std::vector<std::uint8_t> Paint(const Style& style);
    static bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int size);
    // An .ico file holding one PNG image (every browser reads PNG inside ICO).
    static bool WriteIco(const std::string& path, const std::vector<std::uint8_t>& rgba, int size);
};
