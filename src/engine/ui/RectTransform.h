#pragma once
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/TreeMemo.h"
#include "engine/system/Math.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;

// A UI rectangle placed in its parent's rectangle. The anchors are fractions of the
// parent's rectangle (anchorMin lower left, anchorMax upper right); with both equal the
// rectangle has a fixed size (sizeDelta) at a point of the parent, with them apart it
// stretches and sizeDelta is what it adds to the anchored span. anchoredPosition places
// the pivot relative to the anchors' reference point (the anchors' span at the pivot's
// fraction). The derived corner offsets, from the anchors to the corners, are
//   offsetMin = anchoredPosition - sizeDelta * pivot
//   offsetMax = anchoredPosition + sizeDelta * (1 - pivot)
// and setting one moves that corner only.
//
// The node's localRotation turns the rectangle about its pivot and localScale (x and y;
// UI uses it uniformly) scales it there. localPosition is not used: move a rectangle
// through anchoredPosition or its anchors.
//
// The parent rectangle is the nearest ancestor's RectTransform; a root canvas stands for
// the whole screen in canvas units (pixels divided by the scale factor). A rectangle
// outside any canvas is placed in the screen itself, one unit per pixel.
class RectTransform : public ComponentOf<RectTransform> {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void offsetMin(glm::vec2 value);
    void offsetMax(glm::vec2 value);
    // Sets anchors and offsets together (a common way to author a stretched rectangle).
    void SetAnchorsAndOffsets(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 oMin, glm::vec2 oMax);

    // The rectangle in its own units, relative to its pivot: (-pivot * size, size).
    Rect rect() const;
    // Maps a point of rect() space to screen pixels (origin bottom left), current state.
    glm::mat3 LocalToScreen() const;
    std::array<glm::vec2, 4> ScreenCorners()
        const;                // lower left, upper left, upper right, lower right
    Rect ScreenRect() const;  // bounding box of the corners, pixels
    bool ContainsScreenPoint(glm::vec2 pixels) const;

    // What the last layout pass that reached this rectangle resolved (what is drawn);
    // false until a pass has reached it. Passes skip inactive nodes and disabled canvases.
    bool Resolved() const { return _resolved; }
    const glm::mat3& ResolvedToScreen() const { return _toScreen; }
    const Rect& ResolvedRect() const { return _rect; }

    // A parent rectangle and its map to the screen. Public for the layout pass.
    struct Frame {
        Rect rect;
        glm::mat3 toScreen{1.0f};
    };
    static Frame ScreenFrame();                   // the screen, one unit per pixel
    static Frame CanvasFrame(float scaleFactor);  // a root canvas over the whole screen
    // The rectangle placed in the given parent frame.
    Frame Place(const Frame& parent) const;
    Frame ParentFrame() const;  // fresh, walking up the tree
    Frame Resolve() const;      // fresh: Place(ParentFrame()), or the canvas frame on a root canvas

    static bool Contains(const Frame& f, glm::vec2 pixels);

  private:
    friend class UISystem;
    // What Place reads: the layout pass places the rectangle again only when these or its
    // parent's frame changed (Place is a pure function of them). Compared bit for bit, so
    // that even a zero's sign change places it again.
    struct Inputs {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::quat rotation;
        glm::vec2 scale;
    };
    Inputs CurrentInputs() const;
    // Where the rectangle is placed: the root canvas on its own node, else the nearest
    // ancestor that is a root canvas or has a rectangle (none: the screen).
    struct Links {
        Canvas* ownRoot = nullptr;
        Canvas* parentCanvas = nullptr;
        RectTransform* parentCanvasRect = nullptr;  // the rectangle on parentCanvas's node
        RectTransform* parentRect = nullptr;
    };
    const Links& CurrentLinks() const;
    // Whether the frame the last layout pass left here is the one Resolve would work out
    // now: the rectangle and each one above it stand as they were placed, in the frames
    // they were placed in (Place is a function of those alone).
    bool ResolvedIsCurrent() const;
    // Whether the frame the last pass left is current (then `fresh` is left as it was);
    // when not, the frame Resolve gives, placed afresh, goes into `fresh`.
    bool ResolveInto(Frame& fresh) const;
    mutable TreeMemo<Links> _links;

    glm::mat3 _toScreen{1.0f};
    Rect _rect;
    bool _resolved = false;
    Inputs _placedWith{};
    uint64_t _placedIn = 0;      // the parent frame's version the rectangle was placed in
    uint64_t _frameVersion = 0;  // changes whenever the resolved frame does
};

}  // namespace eng
