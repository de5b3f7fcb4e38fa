#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Subscription.h"

// Pauses a play in progress when the player leaves the game (eng::Presence), exactly as the
// pause button does, so that the pause screen is what they find when they come back and the
// clock has not run meanwhile. Nothing else changes: a menu stays a menu, a screen at the end
// of a play stays as it is, and a video covering the game keeps its own rules. It sits on the
// node of the menu controller and acts through it. A play that comes back to life while the
// player is still away (a video that bought more time ran to its end meanwhile) is paused
// in its first frame.
class UIAwayPause : public eng::ComponentOf<UIAwayPause> {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void _PlayerLeft();

    eng::Subscription _presence;
};
