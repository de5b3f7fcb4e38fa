/*
 * Each frame moves a running shake on, then follows the pointer itself to detect a press on the
 * locked button. A press that starts and ends on the button calls Pressed, which gives the sound,
 * vibration and notice and sets the shake time that later updates count down.
 */
#include "ui/UILockedFeedback.h"

#include <cmath>
#include <string>

#include "core/GameCore.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "locale/PlayerSettings.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"
#include "services/QorHaptics.h"
#include "ui/UIScene.h"
#include "ui/UIToast.h"

void UILockedFeedback::Update() {
    auto* rect = GetComponent<eng::RectTransform>();
    if (_shakeLeft > 0.0f && rect) {
        _shakeLeft -= world()->FrameDeltaTime();
        if (_shakeLeft <= 0.0f) {
            _shakeLeft = 0.0f;
            // Ends exactly on the rest position, whatever offset the last frame had.
            rect->anchoredPosition = _restPosition;
        } else {
            const float age = ShakeSeconds - _shakeLeft;
            // The swing fades with the time left: with the default values, at most 8 units at half
            // time.
            rect->anchoredPosition =
                _restPosition +
                glm::vec2(ShakeUnits * std::sin(age * 55.0f) * (_shakeLeft / ShakeSeconds), 0.0f);
        }
    }

    auto* button = GetComponent<eng::Button>();
    // Becoming interactable in the middle of a press drops that press.
    if (!button || !rect || button->interactable) {
        _pressed = false;
        return;
    }
    const eng::Input& in = world()->input();
    const glm::vec2 p = in.PointerPosition();
    const bool here = rect->ContainsScreenPoint(p) && eng::UISystem::ButtonAt(p) == button;
    // Down is handled before up, so a tap within one frame still counts.
    if (in.PointerDown()) _pressed = here;
    if (in.PointerUp()) {
        if (_pressed && here) Pressed();
        _pressed = false;
    }
}

void UILockedFeedback::Pressed() {
    if (auto* source = UIScene::FindAudioSource(); source && LockedAudio)
        source->PlayOneShot(LockedAudio);
    QorHaptics::Play(eng::HapticPattern::Locked);

    // The notice names the level before the locked one.
    GameCore* core = UIScene::FindGameCore();
    if (TileIndex < 0) {
        UIToast::Show("locked_hard");
    } else if (core) {
        const size_t base = core->Difficulty == Level::DifficultyEnum::Hard ? 13 : 0;
        const size_t index = base + size_t(TileIndex);
        // Index 0 has no level before it. The first Hard tile, 13, names level 12 of the list, so
        // the difficulty is read from that earlier level.
        if (index >= 1 && index < core->Levels.size()) {
            const Level& before = *core->Levels[index - 1];
            std::string difficulty =
                before.Difficulty == Level::DifficultyEnum::Hard ? "Hard" : "Normal";
            if (auto table = QorUmbrella::MainLocalizationAsset())
                difficulty = table->GetText(
                    before.Difficulty == Level::DifficultyEnum::Hard ? "hard" : "normal",
                    QorSettings::GetLanguage());
            UIToast::Show("locked_level", difficulty, std::to_string(before.DisplayIndex));
        }
    }

    if (PlayerSettings::ReducedMotion()) return;
    auto* rect = GetComponent<eng::RectTransform>();
    if (!rect) return;
    // A press during a shake keeps the stored position; reading it then would make the displaced
    // spot the new rest.
    if (_shakeLeft <= 0.0f) _restPosition = rect->anchoredPosition;
    _shakeLeft = ShakeSeconds;
}
