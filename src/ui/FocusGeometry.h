#pragma once
#include <optional>
#include <vector>

#include "engine/ui/Rect.h"

// Where keyboard and controller focus goes among things on the screen, by their screen
// rectangles (pixels, y up): reading order for Tab, and the nearest one in a direction for
// the arrows. Pure functions of the rectangles, so the rules can be checked on their own.
class FocusGeometry {
  public:
    // Indices of `rects` in reading order: rows from the top down, each from left to right.
    // Two rectangles share a row when their middles are closer in height than half the
    // lower of the two.
    static std::vector<size_t> ReadingOrder(const std::vector<eng::Rect>& rects);

    // The rectangle an arrow in `direction` (a unit vector, y up) leads to from
    // rects[from]: among those whose middle lies ahead of it, within a cone of about 63
    // degrees either side, the one nearest by distance ahead plus twice the distance aside.
    // None when nothing lies that way.
    static std::optional<size_t> Next(const std::vector<eng::Rect>& rects, size_t from,
                                      glm::vec2 direction);
};
