#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstring>

#include "engine/scene/Node.h"
#include "engine/system/Lanes.h"
#include "engine/system/Screen.h"
#include "engine/ui/Canvas.h"

namespace eng {
namespace {
using lanes::F4;

// A 3 x 3 matrix's columns, each in lanes (the fourth unused).
struct Columns {
    F4 c0, c1, c2;
};
Columns Load(const glm::mat3& m) {
    return {lanes::Load(m[0]), lanes::Load(m[1]), lanes::Load(m[2])};
}
glm::mat3 Store(const Columns& m) {
    return glm::mat3(lanes::Vec3(m.c0), lanes::Vec3(m.c1), lanes::Vec3(m.c2));
}

// m * T, T the translation by t: the matrix product worked out term by term in the same
// order, less the products by one, which change no bit. The products by zero stay (they
// decide the sign of a zero, and what an infinity or a NaN makes of the sum).
Columns TimesTranslate(const Columns& m, glm::vec2 t) {
    const F4 zero = lanes::Splat(0.0f);
    return {m.c0 + m.c1 * zero + m.c2 * zero, m.c0 * zero + m.c1 + m.c2 * zero,
            m.c0 * lanes::Splat(t.x) + m.c1 * lanes::Splat(t.y) + m.c2};
}

// m times the node's rotation and scale as seen on the screen plane: the x and y of its
// turned and scaled x and y axes (an orthographic view of the rectangle's plane).
glm::mat3 TimesRotateScale(const Columns& m, const Node& n) {
    // Most rectangles are neither turned nor scaled: then the factor is the identity, bit
    // for bit what normalising and converting the unit quaternion gives, and the product
    // is the one by a translation by nothing.
    static const glm::quat kUnturned(1.0f, 0.0f, 0.0f, 0.0f);
    const bool unturned = std::memcmp(&n.localRotation, &kUnturned, sizeof kUnturned) == 0;
    if (unturned && n.localScale.x == 1.0f && n.localScale.y == 1.0f)
        return Store(TimesTranslate(m, glm::vec2(0.0f)));
    const glm::mat3 r =
        unturned ? glm::mat3(1.0f) : glm::mat3_cast(glm::normalize(n.localRotation));
    glm::mat3 rs(1.0f);
    rs[0] = glm::vec3(glm::vec2(r[0]) * n.localScale.x, 0.0f);
    rs[1] = glm::vec3(glm::vec2(r[1]) * n.localScale.y, 0.0f);
    return Store(m) * rs;
}

Canvas* RootCanvasOn(const Node* n) {
    auto* c = n->GetComponent<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}
}  // namespace

void RectTransform::offsetMin(glm::vec2 value) {
    const glm::vec2 d = value - offsetMin();
    sizeDelta -= d;
    anchoredPosition += d * (glm::vec2(1.0f) - pivot);
}

void RectTransform::offsetMax(glm::vec2 value) {
    const glm::vec2 d = value - offsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
}

void RectTransform::SetAnchorsAndOffsets(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 oMin,
                                         glm::vec2 oMax) {
    anchorMin = aMin;
    anchorMax = aMax;
    offsetMin(oMin);
    offsetMax(oMax);
}

RectTransform::Frame RectTransform::ScreenFrame() {
    return {Rect(0, 0, float(Screen::Width()), float(Screen::Height())), glm::mat3(1.0f)};
}

RectTransform::Frame RectTransform::CanvasFrame(float s) {
    const glm::vec2 px{float(Screen::Width()), float(Screen::Height())};
    const glm::vec2 size = px / s;
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(px * 0.5f, 1.0f);
    m[0][0] = s;
    m[1][1] = s;
    return {Rect(-size * 0.5f, size), m};
}

RectTransform::Frame RectTransform::Place(const Frame& parent) const {
    const glm::vec2 pMin = parent.rect.position(), pSize = parent.rect.size();
    const glm::vec2 size = pSize * (anchorMax - anchorMin) + sizeDelta;
    const glm::vec2 aMin = pMin + pSize * anchorMin, aMax = pMin + pSize * anchorMax;
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    Frame f;
    f.rect = Rect(-pivot * size, size);
    const Columns m = TimesTranslate(Load(parent.toScreen), pivotPos);
    const Node* n = node();
    f.toScreen = n ? TimesRotateScale(m, *n) : Store(m);
    return f;
}

RectTransform::Inputs RectTransform::CurrentInputs() const {
    const Node* n = node();
    return {anchorMin,
            anchorMax,
            pivot,
            anchoredPosition,
            sizeDelta,
            n ? n->localRotation : glm::quat(1, 0, 0, 0),
            n ? glm::vec2(n->localScale) : glm::vec2(1.0f)};
}

const RectTransform::Links& RectTransform::CurrentLinks() const {
    const Node* n = node();
    return _links.Get(n ? n->world() : nullptr, [n] {
        Links l;
        if (!n) return l;
        l.ownRoot = RootCanvasOn(n);
        for (const Node* p = n->Parent(); p; p = p->Parent()) {
            if ((l.parentCanvas = RootCanvasOn(p))) {
                l.parentCanvasRect = p->GetComponent<RectTransform>();
                break;
            }
            if ((l.parentRect = p->GetComponent<RectTransform>())) break;
        }
        return l;
    });
}

RectTransform::Frame RectTransform::ParentFrame() const {
    const Links& l = CurrentLinks();
    if (l.parentCanvas) return CanvasFrame(l.parentCanvas->ScaleFactor());
    if (l.parentRect) return l.parentRect->Resolve();
    return ScreenFrame();
}

bool RectTransform::ResolvedIsCurrent() const {
    if (!_resolved) return false;
    const Links& l = CurrentLinks();
    const auto same = [this](const Frame& f) {
        return std::memcmp(&f.rect, &_rect, sizeof _rect) == 0 &&
               std::memcmp(&f.toScreen, &_toScreen, sizeof _toScreen) == 0;
    };
    if (l.ownRoot) return same(CanvasFrame(l.ownRoot->ScaleFactor()));
    const Inputs in = CurrentInputs();
    if (std::memcmp(&in, &_placedWith, sizeof in) != 0) return false;
    // A frame's version changes whenever its value does: the parent is in the frame this
    // rectangle was placed in if it has that version still and is itself current.
    if (l.parentRect)
        return l.parentRect->_frameVersion == _placedIn && l.parentRect->ResolvedIsCurrent();
    if (l.parentCanvas && l.parentCanvasRect)
        return l.parentCanvasRect->_frameVersion == _placedIn &&
               l.parentCanvasRect->ResolvedIsCurrent();
    return false;  // placed in the screen, or in a canvas without a rectangle of its own
}

RectTransform::Frame RectTransform::Resolve() const {
    // Most rectangles asked are current: that is told without a frame made at each level.
    if (ResolvedIsCurrent()) return {_rect, _toScreen};
    Frame fresh;
    return ResolveInto(fresh) ? Frame{_rect, _toScreen} : fresh;
}

bool RectTransform::ResolveInto(Frame& fresh) const {
    // What the layout pass left here, when nothing it was worked out from has changed since
    // (ResolvedIsCurrent): the same bits, without placing every rectangle up to the canvas
    // again. Whether it is current follows from whether the parent is, which the parent's
    // own answer finds on the way up: one walk up the tree, each rectangle asked once.
    const Links& l = CurrentLinks();
    if (l.ownRoot) {
        fresh = CanvasFrame(l.ownRoot->ScaleFactor());
        return _resolved && std::memcmp(&fresh.rect, &_rect, sizeof _rect) == 0 &&
               std::memcmp(&fresh.toScreen, &_toScreen, sizeof _toScreen) == 0;
    }
    const auto standsIn = [this](const RectTransform* parent) {
        if (!_resolved || parent->_frameVersion != _placedIn) return false;
        const Inputs in = CurrentInputs();
        return std::memcmp(&in, &_placedWith, sizeof in) == 0;
    };
    if (l.parentRect) {
        Frame parent;
        if (l.parentRect->ResolveInto(parent)) {
            if (standsIn(l.parentRect)) return true;
            fresh = Place({l.parentRect->_rect, l.parentRect->_toScreen});
        } else {
            fresh = Place(parent);
        }
        return false;
    }
    if (l.parentCanvas) {
        if (l.parentCanvasRect && standsIn(l.parentCanvasRect) &&
            l.parentCanvasRect->ResolvedIsCurrent())
            return true;
        fresh = Place(CanvasFrame(l.parentCanvas->ScaleFactor()));
        return false;
    }
    fresh = Place(ScreenFrame());  // placed in the screen
    return false;
}

Rect RectTransform::rect() const {
    return Resolve().rect;
}

glm::mat3 RectTransform::LocalToScreen() const {
    return Resolve().toScreen;
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    const Frame f = Resolve();
    const Rect& r = f.rect;
    auto map = [&](float x, float y) { return glm::vec2(f.toScreen * glm::vec3(x, y, 1.0f)); };
    return {map(r.xMin(), r.yMin()), map(r.xMin(), r.yMax()), map(r.xMax(), r.yMax()),
            map(r.xMax(), r.yMin())};
}

Rect RectTransform::ScreenRect() const {
    auto c = ScreenCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::Contains(const Frame& f, glm::vec2 pixels) {
    const float det = f.toScreen[0][0] * f.toScreen[1][1] - f.toScreen[1][0] * f.toScreen[0][1];
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;  // scaled to nothing
    const glm::vec2 local = glm::vec2(glm::inverse(f.toScreen) * glm::vec3(pixels, 1.0f));
    return f.rect.Contains(local);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 pixels) const {
    return Contains(Resolve(), pixels);
}

}  // namespace eng
