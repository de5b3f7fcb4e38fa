#include "render/Damage.h"

#include <cmath>

namespace render {

void Damage::AddAll() {
    _lo = glm::ivec2(0);
    _hi = _frame;
}

void Damage::Add(glm::vec2 lo, glm::vec2 hi) {
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
        !std::isfinite(hi.y)) {
        AddAll();
        return;
    }
    // One pixel beyond the box on every side; clamped before converting, so that a box far
    // off the frame cannot overflow.
    const glm::vec2 frame(_frame);
    const glm::ivec2 a(glm::clamp(glm::floor(glm::min(lo, hi)) - 1.0f, glm::vec2(0.0f), frame));
    const glm::ivec2 b(glm::clamp(glm::ceil(glm::max(lo, hi)) + 1.0f, glm::vec2(0.0f), frame));
    if (a.x >= b.x || a.y >= b.y) return;  // wholly off the frame
    if (Empty()) {
        _lo = a;
        _hi = b;
    } else {
        _lo = glm::min(_lo, a);
        _hi = glm::max(_hi, b);
    }
}

glm::ivec4 Damage::Box() const {
    if (Empty()) return glm::ivec4(0);
    return {_lo.x, _lo.y, _hi.x - _lo.x, _hi.y - _lo.y};
}

}  // namespace render
