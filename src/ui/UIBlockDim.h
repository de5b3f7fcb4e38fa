#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameCore;

namespace eng {
class Node;
}

// A play that runs out of time dims its block: when the game state becomes Failed the cubes,
// their symbols and the frame darken to DimTo of their colour over DimSeconds, and they brighten
// back the same way when a recovery resumes the play; at once with reduced motion. The cubes'
// materials are shared and tell which cubes match, so the dimming is their renderers' tint.
class UIBlockDim : public eng::ComponentOf<UIBlockDim> {
  public:
    float DimTo = 0.55f;
    float DimSeconds = 0.3f;

    // 0 bright, 1 fully dimmed.
    float Amount() const { return _amount; }

    void Update() override;

  private:
    GameCore* _Core();
    void _Apply(GameCore& core);
    eng::Ref<GameCore> _core;
    eng::Ref<eng::Node> _cubesRoot;  // the play the amount belongs to
    float _amount = 0.0f;
    float _applied = 0.0f;
};
