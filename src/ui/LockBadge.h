#pragma once
#include "engine/scene/Component.h"

// A padlock over a level tile's button while the level is not open yet: shows the image on
// its node while the parent's button cannot be pressed.
class LockBadge : public eng::ComponentOf<LockBadge> {
  public:
    void Update() override;
};
