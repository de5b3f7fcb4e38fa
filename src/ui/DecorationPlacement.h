#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

class GameCore;

// Places the decoration cube from the screen rather than from fixed world points, so it
// sits in the free band between the main menu's buttons and its bottom row in a portrait
// window and beside the buttons in a landscape one, and in the upper right corner of a
// sub-screen. Fills the DecorationCube's two target positions when it wakes and again
// whenever the screen size changes while a menu shows.
class DecorationPlacement : public eng::ComponentOf<DecorationPlacement> {
  public:
    void Awake() override;
    void Update() override;

  private:
    // Targets for a screen of `size` pixels; the cube jumps to its current one unless a
    // glide is under way.
    void Place(glm::ivec2 size);

    eng::Ref<GameCore> _core;
    glm::ivec2 _size{0, 0};
};
