#include "ui/DecorationPlacement.h"

#include "anim/QorSpring.h"
#include "core/GameCore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "ui/DecorationCube.h"
#include "ui/DecorationVisibility.h"

void DecorationPlacement::Awake() {
    _core = eng::RefOf(world()->FindComponent<GameCore>(true));
    Place({eng::Screen::Width(), eng::Screen::Height()});
}

void DecorationPlacement::Update() {
    if (!_core) _core = eng::RefOf(world()->FindComponent<GameCore>(true));
    // Meanwhile the camera follows the block.
    if (!DecorationVisibility::MenusShow(_core.Get())) return;
    const glm::ivec2 size(eng::Screen::Width(), eng::Screen::Height());
    if (size == _size) return;
    if (!GetComponent<DecorationCube>() || !eng::Camera::Main()) return;
    _size = size;
    Place(size);
}

void DecorationPlacement::Place(glm::ivec2 size) {
    auto* deco = GetComponent<DecorationCube>();
    eng::Camera* cam = eng::Camera::Main();
    if (!deco || !cam) return;
    const float w = float(size.x), h = float(size.y);
    const bool landscape = w > h;
    const glm::vec3 home =
        landscape ? glm::vec3(w * 0.8f, h * 0.45f, 14.0f) : glm::vec3(w * 0.5f, h * 0.32f, 16.0f);
    // Aside, it waits in the upper right corner, clear of the lists, their titles and the
    // back button (beside which it crowded the button and the banner).
    const glm::vec3 aside =
        landscape ? glm::vec3(w * 0.91f, h * 0.8f, 22.0f) : glm::vec3(w * 0.86f, h * 0.9f, 24.0f);
    deco->TargetPositions = {cam->ScreenToWorldPoint(home), cam->ScreenToWorldPoint(aside)};
    if (!GetComponent<QorSpring>()) {
        const bool main = !_core || _core->GameState == GameCore::GameStateEnum::Main;
        node()->SetPosition(deco->TargetPositions[main ? 0 : 1]);
    }
}
