/*
 * Moves a dim amount between 0 and 1 towards the target the game state sets, then tints the frame
 * and cubes with it. A changed cubes root marks a new play, which takes its target at once. The
 * tint is written only when the amount differs from the one last applied.
 */
#include "ui/UIBlockDim.h"

#include <algorithm>

#include "core/GameCore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "locale/PlayerSettings.h"
#include "ui/UIScene.h"

namespace {
void Tint(eng::Node* n, const glm::vec4& tint) {
    for (const auto& c : n->Components())
        if (auto* r = c->As<eng::MeshRenderer>()) r->tint = tint;
    for (const auto& child : n->Children()) Tint(child.get(), tint);
}
}  // namespace

GameCore* UIBlockDim::_Core() {
    if (!_core.Get()) _core = eng::RefOf(UIScene::FindGameCore());
    return _core.Get();
}

void UIBlockDim::Update() {
    GameCore* core = _Core();
    eng::World* w = world();
    if (!core || !w) return;
    const float target = core->GameState == GameCore::GameStateEnum::Failed ? 1.0f : 0.0f;
    eng::Node* root = core->cubesRoot.Get();
    if (root != _cubesRoot.Get()) {
        // A new play starts as its state says, not from where the last one was.
        _cubesRoot = root ? root->ref() : eng::Ref<eng::Node>();
        _amount = target;
        // No amount equals -1, so the new play's renderers are tinted even if the amount stayed
        // the same.
        _applied = -1.0f;
    } else if (PlayerSettings::ReducedMotion() || DimSeconds <= 0.0f) {
        _amount = target;
    } else {
        // With DimSeconds 0.3, a frame of 0.015 s moves the amount by 0.05.
        const float step = w->FrameDeltaTime() / DimSeconds;
        _amount =
            target > _amount ? std::min(target, _amount + step) : std::max(target, _amount - step);
    }
    if (_amount != _applied) _Apply(*core);
}

void UIBlockDim::_Apply(GameCore& core) {
    _applied = _amount;
    // Eased in and out, so the change starts and ends softly.
    const float t = _amount * _amount * (3.0f - 2.0f * _amount);
    // With DimTo 0.55, an amount of 0.5 gives t = 0.5 and k = 0.775.
    const float k = 1.0f + (DimTo - 1.0f) * t;
    const glm::vec4 tint(k, k, k, 1.0f);
    if (eng::Node* frame = core.Boundary.Get()) Tint(frame, tint);
    for (const auto& ref : core.cubes)
        if (eng::Node* n = ref.Get()) Tint(n, tint);
}
