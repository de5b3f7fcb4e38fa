#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/TreeMemo.h"

namespace eng {

class CanvasScaler;

// The root of a screen-space UI tree. While the component is disabled nothing below it
// is drawn or hit. Root canvases (no canvas above them) draw in ascending sortingOrder,
// equal orders in scene order; a canvas nested in another draws with its parent's tree.
// A root canvas covers the whole screen; its own RectTransform, if any, is driven.
// Waking a canvas installs the world's UISystem (UISystem::For).
class Canvas : public ComponentOf<Canvas> {
  public:
    int sortingOrder = 0;

    void Awake() override;
    bool IsRootCanvas() const;
    // The scale from canvas units to pixels: the CanvasScaler's factor on a root canvas
    // (1 without a scaler); a nested canvas reports its root's.
    float ScaleFactor() const;
    Canvas* RootCanvas();  // itself for a root canvas

  private:
    struct Place {
        bool isRoot = true;
        Canvas* root = nullptr;
        CanvasScaler* scaler = nullptr;  // on the root canvas's node
    };
    const Place& CurrentPlace() const;
    mutable TreeMemo<Place> _place;
};

}  // namespace eng
