#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

class GameCore;

namespace eng {
class AudioClip;
}

// The clock's last seconds, on the clock's label: in a timed play's last five seconds the
// clock turns warm and swells once a second (not with reduced motion), with a tick each
// time its shown second changes. Nothing outside play or in Endless levels, which count up.
class UIClockPulse : public eng::ComponentOf<UIClockPulse> {
  public:
    std::shared_ptr<eng::AudioClip> TickAudio;
    float LastSeconds = 5.0f;

    void Update() override;

  private:
    GameCore* _Core();
    eng::Ref<GameCore> _core;
    int _lastShown = -1;
    bool _warm = false;
    glm::vec4 _colour{1.0f};
};
