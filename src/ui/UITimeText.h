#pragma once
#include <string>

#include "core/GameCore.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
}

// The clock of a play: the time left as minutes and seconds, or in Endless levels the
// time survived. Frozen outside Playing.
class UITimeText : public eng::ComponentOf<UITimeText> {
  public:
    UITimeText() = default;
    UITimeText(const UITimeText& other) : ComponentOf(other) {}

    void Awake() override;
    void Update() override;

    // Rounds a partial second up exactly: 4.2 shows 0:05, 30 shows 0:30, and no time left
    // (or a negative time) shows 0:00.
    static std::string _ConvertTime(float seconds);

  private:
    void _UpdateText();

    eng::Ref<GameCore> _gameCore;
    eng::Ref<eng::Label> _text;
};
