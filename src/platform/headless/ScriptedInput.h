#pragma once
#include "engine/system/Input.h"
#include "engine/system/Math.h"

namespace platform {

// The headless backend's input: a script's presses, moves and releases, queued for the next
// frame as the pointer's, and its keys and game-controller buttons. On a touch platform (Android,
// iOS) the first finger moves with the pointer, as a phone's touchscreen drives both; elsewhere
// the pointer is a mouse, which hovers where a move leaves it.
class ScriptedInput {
  public:
    explicit ScriptedInput(bool touch) : _touch(touch) {}

    void Attach(eng::Input& input) { _input = &input; }
    bool Touch() const { return _touch; }

    // Nothing happens before Attach.
    void Press(glm::vec2 at);
    void Move(glm::vec2 at);
    void Release(glm::vec2 at);
    void Back();
    void Key(eng::KeyPress key);
    void Pad(eng::PadButton button);

  private:
    bool _touch;
    eng::Input* _input = nullptr;
};

}  // namespace platform
