#pragma once
#include <array>

#include "core/QorInt3.h"
#include "engine/scene/CachedComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/InputRecord.h"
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

    // A cube's pose as the shadow last read it.
    struct SeenCube {
        const eng::Node* parent;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };

  private:
    // Works out where the shadow lies, how wide and how dark, from the level's cubes: again
    // only for the cubes that moved, and not at all when nothing it reads did.
    void Place(const GameCore* core);

    eng::Ref<GameCore> _core;
    // Each cube's world position and size (a block has at most 4 x 4 x 4), and its pose and
    // parent they were worked out from.
    std::array<glm::vec4, 64> _cubes{};
    std::array<SeenCube, 64> _seen{};
    int _seenCount = -1;
    eng::CachedComponent<eng::ContactShadow> _shadow;
    // What Place last read besides the cubes' own poses: how dark, the grid's size and the
    // block root's pose; the poses of each cube parent and of the nodes above it.
    eng::InputRecord<256> _block;
    eng::InputRecord<1024> _parents;
    // What it worked out.
    bool _placed = false;
    glm::vec3 _position{0.0f};
    float _radius = 0.0f;
    float _strength = 0.0f;
};
