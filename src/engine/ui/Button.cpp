/*
 * Derives a button's state, tint and response to a click from `interactable` and the pointer
 * flags, which only UISystem can reach from outside.
 */
#include "engine/ui/Button.h"

namespace eng {

Button::Button(const Button& other)
    : ComponentOf(other),
      interactable(other.interactable),
      normalColor(other.normalColor),
      highlightedColor(other.highlightedColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor) {}

// The order sets the priority: disabled hides a press, and a press hides the hover.
Button::Transition Button::State() const {
    if (!interactable) return Transition::Disabled;
    if (_pressed) return Transition::Pressed;
    return _hovered ? Transition::Highlighted : Transition::Normal;
}

glm::vec4 Button::TintColor() const {
    switch (State()) {
        case Transition::Highlighted:
            return highlightedColor;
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
    // State looks at `interactable` alone, while a click also needs the component active and
    // enabled.
    if (!interactable || !IsActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace eng
