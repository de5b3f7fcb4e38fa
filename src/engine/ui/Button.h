#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/system/Math.h"

namespace eng {

// A clickable area: the graphics on its node and below it catch the pointer for it. It is
// highlighted while a mouse rests over it with no press going on (never under a finger).
// A press and a release over the same button click it, if it is interactable (and
// active and enabled) at the release. A clone of a template starts with no onClick
// listeners (events copy empty) and not pressed.
class Button : public ComponentOf<Button> {
  public:
    enum class Transition { Normal, Highlighted, Pressed, Disabled };

    Event<> onClick;
    bool interactable = true;
    // Tints the renderer multiplies into the colour of the graphic on the button's node.
    glm::vec4 normalColor{1.0f};
    // Under a resting mouse: lighter (above one, so even a pale graphic brightens; white
    // stays white).
    glm::vec4 highlightedColor{1.14f, 1.14f, 1.14f, 1.0f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    Button() = default;
    Button(const Button& other);  // everything but the press in progress and the hover

    Transition State() const;
    glm::vec4 TintColor() const;
    bool IsPressed() const { return _pressed; }
    bool IsHovered() const { return _hovered; }
    // Raises onClick when interactable, active and enabled; returns whether it did.
    // The UI calls this on a completed press; tools may call it directly.
    bool Click();

  private:
    friend class UISystem;
    bool _pressed = false;
    bool _hovered = false;
};

}  // namespace eng
