/*
 * Shows the node's mesh only while a menu is up, by a rule that other components can ask for too.
 */
#include "ui/DecorationVisibility.h"

#include "core/GameCore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

bool DecorationVisibility::MenusShow(const GameCore* core) {
    if (!core) return true;
    using S = GameCore::GameStateEnum;
    const S s = core->GameState;
    return s != S::Playing && s != S::Paused && s != S::Played && s != S::Failed;
}

void DecorationVisibility::Update() {
    auto* renderer = _renderer.Get(node());
    if (!renderer) return;
    if (!_core) _core = eng::RefOf(world()->FindComponent<GameCore>(true));
    // Switches the drawing alone; the node stays active, so this Update can turn it on again.
    renderer->SetEnabled(MenusShow(_core.Get()));
}
