#pragma once
#include "engine/scene/Component.h"

// Makes the tutorial's tap hint bob up and down around 6 units above where it was placed,
// for as long as the hint exists (an undamped spring never settles).
class UITapInstructionAnimation : public eng::ComponentOf<UITapInstructionAnimation> {
  public:
    void Awake() override;
};
