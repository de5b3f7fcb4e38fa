// Screen animation: the strip sliding between the main menu, the sub-screens and the game
// screen, the overlays popping in and shrinking away, and the decoration cube moving aside.
// Every animation of a screen gets a number, and only the newest may move the screen or run
// its end action, so a quick second press is never undone by an older animation.
#include "anim/QorSpring.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/system/PoolAllocator.h"
#include "engine/ui/RectTransform.h"
#include "locale/PlayerSettings.h"
#include "ui/DecorationCube.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"

using UIScene::NodeOf;

void UIMenu::_MoveConnectedMenusToMinX(float minX, eng::PoolFunction<void()> onEnd) {
    auto* strip = ConnectedMenus.Get();
    if (!strip) {
        if (onEnd) onEnd();
        return;
    }
    const float x0 = strip->anchorMin.x;
    const float y0 = strip->anchorMin.y;
    const int generation = ++_slideGeneration;
    _slideTarget = minX;
    auto stripRef = ConnectedMenus;
    // A newer slide takes the strip over; the older one still runs its end action.
    QorSpring::New(node())
        .From(x0)
        .To(minX)
        .OnUpdate(eng::Bind(this,
                            [stripRef, generation, y0, minX](UIMenu& menu, float t) {
                                auto* r = stripRef.Get();
                                if (!r || menu._slideGeneration != generation) return;
                                // Reduced motion: the strip is where it goes at once; the
                                // spring still times the end action.
                                if (PlayerSettings::ReducedMotion()) t = minX;
                                r->anchorMin = {t, y0};
                                r->anchorMax = {t + 1.0f, y0 + 1.0f};
                            }))
        .OnEnd([onEnd = std::move(onEnd)] {
            if (onEnd) onEnd();
        });
}

int UIMenu::_BeginScreenAnimation(const eng::Node* screen) {
    for (auto& [node, generation] : _screenGenerations)
        if (node == screen) return ++generation;
    _screenGenerations.emplace_back(screen, 1);
    return 1;
}

bool UIMenu::_IsCurrentAnimation(const eng::Node* screen, int generation) const {
    for (const auto& [node, current] : _screenGenerations)
        if (node == screen) return current == generation;
    return false;
}

void UIMenu::_PopIn(const eng::Ref<eng::RectTransform>& screen) {
    eng::Node* n = NodeOf(screen);
    if (!n) return;
    // Reduced motion: the screen is there at once, without the spring's overshoot.
    const bool still = PlayerSettings::ReducedMotion();
    n->localScale = glm::vec3(still ? 1.0f : 0.0f);
    n->SetActive(true);
    const int generation = _BeginScreenAnimation(n);
    auto target = n->ref();
    QorSpring::New(n).OnUpdate(eng::Bind(this, [target, generation, still](UIMenu& menu, float t) {
        auto* screenNode = target.Get();
        if (!screenNode || !menu._IsCurrentAnimation(screenNode, generation)) return;
        screenNode->localScale = glm::vec3(still ? 1.0f : t);
    }));
}

void UIMenu::_ShrinkOut(const eng::Ref<eng::RectTransform>& screen, eng::PoolFunction<void()> onEnd,
                        float endAt) {
    eng::Node* n = NodeOf(screen);
    if (!n) {
        if (onEnd) onEnd();
        return;
    }
    const int generation = _BeginScreenAnimation(n);
    auto target = n->ref();
    // The end action runs once: when the spring rests, or earlier when it first reaches
    // endAt (below 1: the screen is then all but gone).
    auto action = std::allocate_shared<eng::PoolFunction<void()>>(
        eng::PoolAllocator<eng::PoolFunction<void()>>(), std::move(onEnd));
    auto fire = eng::Bind(this, [target, generation, action](UIMenu& menu) {
        auto* screenNode = target.Get();
        if (!screenNode || !menu._IsCurrentAnimation(screenNode, generation)) return;
        if (!*action) return;
        auto run = std::move(*action);
        *action = nullptr;
        run();
    });
    QorSpring::New(n)
        .Damping(QorSpring::NO_BOUNCE_DAMPING)
        .OnUpdate(eng::Bind(this,
                            [target, generation, endAt, fire](UIMenu& menu, float t) {
                                auto* screenNode = target.Get();
                                if (!screenNode ||
                                    !menu._IsCurrentAnimation(screenNode, generation))
                                    return;
                                // Reduced motion: the screen stays whole until its end
                                // action takes it away.
                                if (!PlayerSettings::ReducedMotion())
                                    screenNode->localScale = glm::vec3(1.0f - t);
                                if (endAt < 1.0f && t >= endAt) fire();
                            }))
        .OnEnd(fire);
}

void UIMenu::_MoveCube(int index) {
    if (auto* cube = _cubeAtMainMenu.Get()) cube->MoveCube(index);
}
