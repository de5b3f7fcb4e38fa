#include "render/Damage.h"

#include <climits>
#include <cmath>

namespace render {

void Damage::AddAll() {
    _count = 0;
    if (_frame.x > 0 && _frame.y > 0) _boxes[_count++] = {glm::ivec2(0), _frame};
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
    Insert({a, b});
}

void Damage::Insert(Span s) {
    // Joined to the box it costs least to draw together with, while that costs less than a
    // rectangle more, or while there is no room for one; the joined box may in turn be
    // cheaper drawn together with another.
    for (;;) {
        int best = -1;
        long extra = LONG_MAX;
        for (int i = 0; i < _count; ++i) {
            const long more =
                long(AreaOf(Around(s, _boxes[size_t(i)]))) - AreaOf(s) - AreaOf(_boxes[size_t(i)]);
            if (more < extra) {
                extra = more;
                best = i;
            }
        }
        if (best < 0 || (extra > kBoxCost && _count < kMaxBoxes)) break;
        s = Around(s, _boxes[size_t(best)]);
        _boxes[size_t(best)] = _boxes[size_t(--_count)];
    }
    _boxes[size_t(_count++)] = s;
}

bool Damage::All() const {
    return _count == 1 && _boxes[0].lo == glm::ivec2(0) && _boxes[0].hi == _frame;
}

glm::ivec4 Damage::Box(int i) const {
    const Span& s = _boxes[size_t(i)];
    return {s.lo.x, s.lo.y, s.hi.x - s.lo.x, s.hi.y - s.lo.y};
}

glm::ivec4 Damage::Bounds() const {
    if (_count == 0) return glm::ivec4(0);
    Span all = _boxes[0];
    for (int i = 1; i < _count; ++i) all = Around(all, _boxes[size_t(i)]);
    return {all.lo.x, all.lo.y, all.hi.x - all.lo.x, all.hi.y - all.lo.y};
}

int Damage::Area() const {
    int area = 0;
    for (int i = 0; i < _count; ++i) area += AreaOf(_boxes[size_t(i)]);
    return area;
}

}  // namespace render
