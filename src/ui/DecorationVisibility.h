#pragma once
#include "engine/scene/CachedComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameCore;
namespace eng {
class MeshRenderer;
}

// The decoration belongs to the menus: while a level is on screen it would stand between
// the camera and the block, so its mesh is drawn only while a menu screen shows.
class DecorationVisibility : public eng::ComponentOf<DecorationVisibility> {
  public:
    // Whether a menu screen shows rather than a level (playing, paused, won or lost); true
    // without a game controller.
    static bool MenusShow(const GameCore* core);

    void Update() override;

  private:
    eng::Ref<GameCore> _core;
    eng::CachedComponent<eng::MeshRenderer> _renderer;
};
