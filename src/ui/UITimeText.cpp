#include "ui/UITimeText.h"

#include <cmath>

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
    // A partial second rounds up, so the clock reads 0:00 only when the time is gone: 29.2
    // shows 0:30 and 30 shows 0:30. (Adding 0.9999999 and truncating, in single precision,
    // rounded every whole value from 2 on up to the next second as well: a 30 s level read
    // 0:31 before it began.) Negative times show 0:00; out-of-range values and NaN are
    // clamped before the conversion, which would otherwise be undefined.
    const double up = std::ceil(double(seconds));
    const double clamped = up > 2.0e9 ? 2.0e9 : (up > 0.0 ? up : 0.0);
    const int s = int(clamped);
    const int minutes = s / 60;
    const int rest = s % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}
