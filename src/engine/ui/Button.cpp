#include "engine/ui/Button.h"

namespace eng {

Button::Button(const Button& other)
    : Component(other),
      interactable(other.interactable),
      normalColor(other.normalColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor) {}

Button::Transition Button::State() const {
    if (!interactable) return Transition::Disabled;
    return _pressed ? Transition::Pressed : Transition::Normal;
}

glm::vec4 Button::TintColor() const {
    switch (State()) {
        case Transition::Pressed:
            return pressedColor;
        case Transition::Disabled:
            return disabledColor;
        case Transition::Normal:
            break;
    }
    return normalColor;
}

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace eng
