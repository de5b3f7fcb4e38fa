#pragma once
#include "engine/scene/Component.h"

// Holds a rectangle's anchors at a fixed height of the whole screen, whatever margins its
// parent has from the screen's edges: for a hint that points at the block, which the
// camera centres on the screen rather than on the safe area above the banner.
class ScreenHeightAnchor : public eng::Component {
  public:
    float ScreenFraction = 0.49f;  // of the screen's height, from the bottom

    void Update() override;
};
