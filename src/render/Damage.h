#pragma once
#include "engine/system/Math.h"

namespace render {

// The part of a frame that differs from the frame before it, as one rectangle of whole
// pixels (origin at the lower left) inside the frame. A renderer whose target keeps its
// pixels from frame to frame redraws only that rectangle, and nothing at all when it is
// empty: a puzzle's screen stands still most of the time but for a clock and a bar.
//
// Shapes are added by the box of their corners; the pixels around it are taken too, since
// a shape's edge is smoothed over the pixel it crosses and a pixel is lit by where its
// centre falls.
class Damage {
  public:
    Damage() = default;
    explicit Damage(glm::ivec2 frame) : _frame(frame) {}

    // Everything: the frame is drawn anew.
    void AddAll();
    // What a shape whose corners lie within [lo, hi] (in pixels) may have touched. A box
    // with a corner that is not a number counts as everything.
    void Add(glm::vec2 lo, glm::vec2 hi);

    bool Empty() const { return _lo.x >= _hi.x || _lo.y >= _hi.y; }
    bool All() const { return _lo == glm::ivec2(0) && _hi == _frame && !Empty(); }
    // x, y, width, height; zero width and height when empty.
    glm::ivec4 Box() const;
    glm::ivec2 Frame() const { return _frame; }

  private:
    glm::ivec2 _frame{0};
    glm::ivec2 _lo{0}, _hi{0};  // empty while lo >= hi
};

}  // namespace render
