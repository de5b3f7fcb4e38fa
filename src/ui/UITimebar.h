#pragma once
#include "core/GameCore.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subscription.h"

namespace eng {
class RectTransform;
}

// The bar that fills from the left as the level's time runs out, with markers at the
// two-star and three-star limits that disappear once those limits have passed. The white
// part's end moves on the screen's pixels a whole pixel at a time: between two steps the
// screen stands still, so a renderer that draws only what changed draws nothing.
class UITimebar : public eng::ComponentOf<UITimebar> {
  public:
    void Awake() override;
    void Update() override;

    static void _SetStarPosition(eng::RectTransform* stars, float anchorX);

  private:
    void _StateChanged(GameCore::GameStateEnum oldState, GameCore::GameStateEnum newState);
    void _UpdateTimebar();
    // The share of the bar's width nearest to `share` whose end falls on the edge between
    // two of the screen's pixels (`share` itself before the bar has been laid out).
    float _OnWholePixel(float share) const;
    void _UpdateStarPositions();
    void _UpdateStarVisibilities();

    eng::Ref<GameCore> _gameCore;
    eng::Ref<eng::RectTransform> _whitebar;
    eng::Ref<eng::RectTransform> _2stars;
    eng::Ref<eng::RectTransform> _3stars;
    eng::Subscription _subscription;
};
