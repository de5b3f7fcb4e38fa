#pragma once
#include <array>

#include "engine/system/Math.h"

namespace render {

// The part of a frame that differs from the frame before it, as a few rectangles of whole
// pixels (origin at the lower left) inside the frame. A renderer whose target keeps its
// pixels from frame to frame redraws only those rectangles, and nothing at all when there
// is none: a puzzle's screen stands still most of the time but for a clock and a bar, and
// while the player turns the block, the block and the clock's bar above it change but not
// the screen between them.
//
// Shapes are added by the box of their corners; the pixels around it are taken too, since
// a shape's edge is smoothed over the pixel it crosses and a pixel is lit by where its
// centre falls. A box joins one already there when the rectangle around both costs little
// more to draw than the two apart (each rectangle is drawn with every pass again: draw
// calls and vertices of its own), and the two nearest join when there would be too many.
class Damage {
  public:
    // At most this many rectangles a frame.
    static constexpr int kMaxBoxes = 3;
    // What drawing a rectangle more costs, in pixels drawn that cost as much: two boxes
    // are drawn as one where the rectangle around them covers at most this many pixels
    // more than the two do. In the browser's software renderer a rectangle more costs its
    // passes' few draw calls again, about as much as filling 30,000 pixels.
    static constexpr int kBoxCost = 32 * 1024;

    Damage() = default;
    explicit Damage(glm::ivec2 frame) : _frame(frame) {}

    // Everything: the frame is drawn anew.
    void AddAll();
    // What a shape whose corners lie within [lo, hi] (in pixels) may have touched. A box
    // with a corner that is not a number counts as everything.
    void Add(glm::vec2 lo, glm::vec2 hi);

    bool Empty() const { return _count == 0; }
    bool All() const;
    int Count() const { return _count; }
    // Rectangle i (0 <= i < Count()) as x, y, width, height.
    glm::ivec4 Box(int i) const;
    // The rectangle around them all; zero width and height when empty.
    glm::ivec4 Bounds() const;
    // The pixels the rectangles cover (where two overlap, counted twice: both draw them).
    int Area() const;
    glm::ivec2 Frame() const { return _frame; }

    // Whether a shape whose corners lie within `box` (lowest corner, highest corner, in
    // pixels) may cover a pixel of `rect` (x, y, width, height), give or take the pixel its
    // edge is smoothed over. A box with a corner that is not a number may cover anything.
    static bool Touches(const glm::vec4& box, const glm::ivec4& rect) {
        const glm::vec4 r(rect);
        return !(box.z < r.x - 1.0f || box.x > r.x + r.z + 1.0f || box.w < r.y - 1.0f ||
                 box.y > r.y + r.w + 1.0f);
    }

  private:
    struct Span {
        glm::ivec2 lo, hi;
    };
    static int AreaOf(const Span& s) { return (s.hi.x - s.lo.x) * (s.hi.y - s.lo.y); }
    static Span Around(const Span& a, const Span& b) {
        return {glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)};
    }
    void Insert(Span s);

    glm::ivec2 _frame{0};
    std::array<Span, kMaxBoxes> _boxes{};
    int _count = 0;
};

}  // namespace render
