#pragma once
#include "engine/scene/Component.h"

namespace eng {

// A soft shadow on the ground under an object that floats: a flat disc of `radius` (world
// units) centred on the node's world position, lying level (the world's up is its normal),
// darkest at its centre, where it takes `strength` of the background's light, and fading
// to nothing at its rim. The renderer draws it with the background, so it lies behind
// everything, as the ground would.
class ContactShadow : public ComponentOf<ContactShadow> {
  public:
    float radius = 1.0f;
    float strength = 0.3f;  // 0 none, 1 black at the centre
};

}  // namespace eng
