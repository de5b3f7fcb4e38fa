/*
 * Passes a script's actions on to the attached eng::Input, or drops them while there is none. It
 * does not track the pointer, so the script has to pair each Press with a Release itself.
 */
#include "platform/headless/ScriptedInput.h"

#include "engine/system/Input.h"

namespace platform {

void ScriptedInput::Press(glm::vec2 at) {
    if (!_input) return;
    _input->QueuePointerDown(at);
    // Touch id 0 is the same in Press, Move and Release, which makes them one finger's touch.
    if (_touch) _input->QueueTouch(0, eng::TouchPhase::Began, at);
}

void ScriptedInput::Move(glm::vec2 at) {
    if (!_input) return;
    if (_touch) {
        _input->QueuePointerMove(at);
        _input->QueueTouch(0, eng::TouchPhase::Moved, at);
    } else {
        _input->QueueMouseMove(at);  // a mouse: it hovers where it rests
    }
}

void ScriptedInput::Release(glm::vec2 at) {
    if (!_input) return;
    _input->QueuePointerUp(at);
    if (_touch) _input->QueueTouch(0, eng::TouchPhase::Ended, at);
}

void ScriptedInput::Back() {
    if (_input) _input->QueueBack();
}

void ScriptedInput::Key(eng::KeyPress key) {
    if (_input) _input->QueueKey(key);
}

void ScriptedInput::Pad(eng::PadButton button) {
    if (_input) _input->QueuePad(button);
}

}  // namespace platform
