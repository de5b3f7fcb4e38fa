#include "ui/UITimeText.h"

#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "ui/UIScene.h"

void UITimeText::Awake() {
    _gameCore = eng::RefOf(UIScene::FindGameCore());
    _text = eng::RefOf(GetComponent<eng::Label>());
}

void UITimeText::Update() {
    auto* core = _gameCore.Get();
    if (core && core->GameState == GameCore::GameStateEnum::Playing) _UpdateText();
}

void UITimeText::_UpdateText() {
    auto* core = _gameCore.Get();
    auto* label = _text.Get();
    if (!core || !core->CurrentLevel || !label) return;
    const float value = core->CurrentLevel->Type == Level::TypeEnum::Endless
                            ? core->GetElapsedSeconds()
                            : core->CurrentLevel->SecondsLeft;
    label->text = _ConvertTime(value);
}

std::string UITimeText::_ConvertTime(float seconds) {
    // Added in single precision on purpose: the last bits decide what 59.99999 shows.
    const volatile float sum = seconds + 0.9999999f;
    // Out-of-range values (and NaN) would make the conversion undefined; clamp them.
    const float clamped =
        sum > 2.0e9f ? 2.0e9f : (sum < -2.0e9f ? -2.0e9f : (sum == sum ? float(sum) : 0.0f));
    const int s = int(clamped);
    const int minutes = s / 60;
    const int rest = s % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}
