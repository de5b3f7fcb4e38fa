#pragma once
#include <array>

#include "engine/scene/CachedComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

class GameCore;
namespace eng {
class ContactShadow;
}

// Keeps the contact shadow on its node under the block of the level on screen: on a ground
// just below the block's reach whichever way it is turned, under the middle of the cubes
// there are, as wide as they spread (a measure that turning does not change, so the shadow
// holds still while the block turns). Without a level on screen or without cubes there is
// no shadow.
class BlockShadow : public eng::ComponentOf<BlockShadow> {
  public:
    // How dark the shadow is under a full block.
    float Strength = 0.38f;

    void Update() override;

  private:
    eng::Ref<GameCore> _core;
    // Each cube's world position and size this frame (a block has at most 4 x 4 x 4).
    std::array<glm::vec4, 64> _cubes{};
    eng::CachedComponent<eng::ContactShadow> _shadow;
};
