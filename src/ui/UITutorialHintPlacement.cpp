/*
 * Moves a rectangle's anchor each frame so that its middle lies on the awaited cube, and sizes it
 * by the screen distance between the tutorial's first two tap cubes. Both steps rest on one helper
 * that turns a grid place into a screen point or nothing. Without a point for the target, Update
 * leaves the rectangle as it was.
 */
#include "ui/UITutorialHintPlacement.h"

#include <cmath>

#include "core/GameCore.h"
#include "core/Util.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIScene.h"

namespace {
using TS = GameCore::TutorialStateEnum;

std::optional<glm::vec2> ScreenOfPlace(const GameCore& core, std::optional<QorInt3> place) {
    const Level* level = core.CurrentLevel;
    eng::Camera* camera = eng::Camera::Main();
    if (!place || !level || !camera) return std::nullopt;
    const QorInt3 d = level->Dimension, q = *place;
    // The cube list must match the level's volume, or an index computed from the level's
    // dimensions could name another cube or run past the end.
    if (q.x < 0 || q.y < 0 || q.z < 0 || q.x >= d.x || q.y >= d.y || q.z >= d.z ||
        core.cubes.size() != size_t(d.Volume()))
        return std::nullopt;
    eng::Node* cube = core.cubes[size_t(Util::GetIndex(d, q.x, q.y, q.z))].Get();
    if (!cube || cube->IsDestroyed()) return std::nullopt;
    const glm::vec3 p = camera->WorldToScreenPoint(cube->Position());
    // Negated so that a NaN depth is refused too.
    if (!(p.z > 0)) return std::nullopt;
    return glm::vec2(p);
}
}  // namespace

std::optional<glm::vec2> UITutorialHintPlacement::TargetOnScreen(const GameCore& core) {
    return ScreenOfPlace(core, GameCore::TutorialTapPlace(core.TutorialState()));
}

GameCore* UITutorialHintPlacement::_Core() {
    if (!_core) _core = eng::RefOf(UIScene::FindGameCore());
    return _core.Get();
}

void UITutorialHintPlacement::Update() {
    auto* rect = GetComponent<eng::RectTransform>();
    GameCore* core = _Core();
    if (!rect || !core || !core->IsTutorial()) return;
    const auto target = TargetOnScreen(*core);
    if (!target) return;
    const auto first = ScreenOfPlace(*core, GameCore::TutorialTapPlace(TS::Begin));
    const auto second = ScreenOfPlace(*core, GameCore::TutorialTapPlace(TS::FirstCubeFlipped));

    // Screen pixels to the parent rectangle's own units.
    const eng::RectTransform::Frame parent = rect->ParentFrame();
    const glm::mat3 toParent = glm::inverse(parent.toScreen);
    auto local = [&](glm::vec2 p) { return glm::vec2(toParent * glm::vec3(p, 1.0f)); };
    if (parent.rect.width <= 0 || parent.rect.height <= 0) return;

    if (first && second) {
        const float spacing = glm::length(local(*second) - local(*first));
        const float height = SizeOfSpacing * spacing;
        if (height > 1.0f) {
            glm::vec2 offset = rect->offsetMin();
            // The sign carries the side: a spacing of 150 gives a height of 120 and a width of
            // 160, so the offset becomes -160 or 160.
            offset.x = std::copysign(height * Aspect, offset.x);
            rect->offsetMin(offset);
            rect->sizeDelta.y = height;
        }
    }
    // The rectangle's middle lies half its (signed) width from the anchor.
    glm::vec2 anchor = local(*target);
    // With offsets of -160 and 0 the middle is 80 left of the anchor, so the anchor goes 80 right
    // of the cube.
    anchor.x -= 0.5f * (rect->offsetMin().x + rect->offsetMax().x);
    const glm::vec2 fraction = (anchor - parent.rect.min()) / parent.rect.size();
    // Differences up to 1e-5 of the parent's size are not written.
    if (glm::any(glm::greaterThan(glm::abs(fraction - rect->anchorMin), glm::vec2(1e-5f))) ||
        rect->anchorMax != rect->anchorMin) {
        rect->anchorMin = fraction;
        rect->anchorMax = fraction;
    }
}
