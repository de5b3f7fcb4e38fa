#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {
class AudioClip;
}

// What a press on a locked button gives, which a button that cannot be pressed otherwise
// does not: a short shake (none with reduced motion), a muted "locked" sound, the locked
// vibration and a notice telling how to open it. On the main menu's Hard button
// (TileIndex -1: "Finish Normal level 13 to unlock Hard") or on a level tile's button (its
// place in the list shown: "Finish Normal level 4 to unlock this level").
class UILockedFeedback : public eng::ComponentOf<UILockedFeedback> {
  public:
    int TileIndex = -1;
    std::shared_ptr<eng::AudioClip> LockedAudio;
    float ShakeSeconds = 0.35f;
    float ShakeUnits = 16.0f;

    void Update() override;
    // The press's response, as a press on the locked button gives it.
    void Pressed();

  private:
    bool _pressed = false;
    float _shakeLeft = 0.0f;
    glm::vec2 _restPosition{0.0f};
};
