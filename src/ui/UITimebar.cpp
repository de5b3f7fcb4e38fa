/*
 * Stretches the white bar by its right anchor and places and hides two star markers, from the
 * current level's remaining time and star limits. Entering Playing sets all three once; after that
 * Update refreshes only the bar and the visibility, because the marker positions depend on the
 * level's limits alone.
 */
#include "ui/UITimebar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIScene.h"

namespace {
// A child that is missing or has no rectangle gives a null reference, which the later uses test
// for.
eng::Ref<eng::RectTransform> ChildRect(eng::Node* parent, const char* name) {
    eng::Node* child = UIScene::RequireChild(parent, name);
    return eng::RefOf(child ? child->GetComponent<eng::RectTransform>() : nullptr);
}
}  // namespace

void UITimebar::Awake() {
    _gameCore = eng::RefOf(UIScene::FindGameCore());
    if (auto* core = _gameCore.Get())
        _subscription =
            core->GameStateChanged.Subscribe(eng::Bind(this, &UITimebar::_StateChanged));
    _whitebar = ChildRect(node(), "Whitebar");
    _2stars = ChildRect(node(), "2Stars");
    _3stars = ChildRect(node(), "3Stars");
}

void UITimebar::_StateChanged(GameCore::GameStateEnum, GameCore::GameStateEnum newState) {
    if (newState != GameCore::GameStateEnum::Playing) return;
    _UpdateTimebar();
    _UpdateStarPositions();
    _UpdateStarVisibilities();
}

void UITimebar::Update() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameCore::GameStateEnum::Playing) return;
    _UpdateTimebar();
    _UpdateStarVisibilities();
}

void UITimebar::_UpdateTimebar() {
    auto* core = _gameCore.Get();
    auto* white = _whitebar.Get();
    // OneStarSeconds is the divisor below, so a level with zero or less leaves the bar as it was.
    if (!core || !core->CurrentLevel || !white || core->CurrentLevel->OneStarSeconds <= 0) return;
    const Level& level = *core->CurrentLevel;
    // With OneStarSeconds 60 and 45 seconds left, this is 1 - 45/60 = 0.25, a quarter of the bar.
    const float gone = 1.0f - level.SecondsLeft / float(level.OneStarSeconds);
    white->anchorMax = {_OnWholePixel(gone), white->anchorMax.y};
}

float UITimebar::_OnWholePixel(float share) const {
    auto* bar = node()->GetComponent<eng::RectTransform>();
    if (!bar || !bar->Resolved()) return share;
    const eng::Rect& r = bar->ResolvedRect();
    const glm::mat3& toScreen = bar->ResolvedToScreen();
    const float left = (toScreen * glm::vec3(r.x, r.y, 1.0f)).x;
    const float width = (toScreen * glm::vec3(r.x + r.width, r.y, 1.0f)).x - left;
    // Written as a negation so that a NaN width leaves here too, along with widths under one
    // pixel.
    if (!(width >= 1.0f)) return share;
    // Rounds the end in screen coordinates, then turns it back into a share: left 10.3, width 200
    // and share 0.25 give 60.3, rounded to 60, so 49.7/200 = 0.2485.
    return std::clamp((std::round(left + share * width) - left) / width, 0.0f, 1.0f);
}

void UITimebar::_UpdateStarPositions() {
    auto* core = _gameCore.Get();
    // Endless levels have no countdown to mark.
    if (!core || !core->CurrentLevel || core->CurrentLevel->OneStarSeconds <= 0) return;
    const Level& level = *core->CurrentLevel;
    // Uses the same scale as the bar: a limit of 30 out of 60 sits at 0.5, which the bar reaches
    // after 30 seconds.
    _SetStarPosition(_2stars.Get(), float(level.TwoStarSeconds) / float(level.OneStarSeconds));
    _SetStarPosition(_3stars.Get(), float(level.ThreeStarSeconds) / float(level.OneStarSeconds));
}

void UITimebar::_SetStarPosition(eng::RectTransform* stars, float anchorX) {
    if (!stars) return;
    stars->anchorMin.x = anchorX;
    stars->anchorMax.x = anchorX;
}

void UITimebar::_UpdateStarVisibilities() {
    auto* core = _gameCore.Get();
    if (!core || !core->CurrentLevel) return;
    const Level& level = *core->CurrentLevel;
    // With limits of 20 and 60 the marker shows while more than 40 seconds are left, and is hidden
    // at exactly 40.
    if (auto* three = _3stars.Get())
        three->node()->SetActive(level.SecondsLeft >
                                 float(level.OneStarSeconds - level.ThreeStarSeconds));
    if (auto* two = _2stars.Get())
        two->node()->SetActive(level.SecondsLeft >
                               float(level.OneStarSeconds - level.TwoStarSeconds));
}
