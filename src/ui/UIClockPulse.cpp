/*
 * Each update tests whether a timed play is inside its last seconds. On entry the label's colour
 * is saved, and while inside the label is warm, swells with the fraction of the second, and ticks
 * when the rounded-up second changes. On leaving, the saved colour and a scale of 1 are put back.
 */
#include "ui/UIClockPulse.h"

#include <cmath>

#include "core/GameCore.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "locale/PlayerSettings.h"
#include "ui/UIScene.h"

namespace {
const glm::vec4 kWarm{1.0f, 0.55f, 0.35f, 1.0f};
}

void UIClockPulse::Update() {
    auto* label = GetComponent<eng::Label>();
    GameCore* core = _Core();
    if (!label || !core) return;
    const Level* level = core->CurrentLevel;
    const bool playing = core->GameState == GameCore::GameStateEnum::Playing &&
                         !core->PlayingLevelShouldHoldOnTimingAndInput && level &&
                         level->Type != Level::TypeEnum::Endless;
    const float left = level ? level->SecondsLeft : 0.0f;
    const bool last = playing && left > 0.0f && left <= LastSeconds;
    if (!last) {
        if (_warm) {
            label->color = _colour;
            node()->localScale = glm::vec3(1.0f);
            _warm = false;
        }
        // No shown second is -1, so the next entry ticks on its first frame.
        _lastShown = -1;
        return;
    }
    if (!_warm) {
        // Saved on entry only: on a later frame this would read the warm colour and lose the real
        // one.
        _colour = label->color;
        _warm = true;
    }
    label->color = kWarm;
    // With 4.3 seconds left this shows 5, and within is 0.7, by when the swell has faded to about
    // 0.003.
    const int shown = int(std::ceil(left));
    if (shown != _lastShown) {
        if (TickAudio)
            if (auto* source = UIScene::FindAudioSource()) source->PlayOneShot(TickAudio);
        _lastShown = shown;
    }
    // Swells as each second begins and settles within it.
    const float within = float(shown) - left;  // 0 at the second's start, to 1
    const float swell = PlayerSettings::ReducedMotion() ? 0.0f : 0.22f * std::exp(-within * 6.0f);
    node()->localScale = glm::vec3(1.0f + swell);
}

// Found once: the controller lives as long as the scene.
GameCore* UIClockPulse::_Core() {
    if (!_core) _core = eng::RefOf(UIScene::FindGameCore());
    return _core.Get();
}
