#pragma once
#include <vector>

#include "engine/system/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys the game reads, by what they are on the keyboard. Escape is not among them: the
// platform delivers it as the back key.
enum class Key { Left, Right, Up, Down, Enter, Space, Tab, P, W, A, S, D, F11 };

struct KeyPress {
    Key key = Key::Enter;
    bool shift = false;
    bool alt = false;
};

// Game-controller buttons, in the layout of the common gamepad (A at the bottom of the face
// buttons). The platform turns stick movements into the directional buttons (left stick)
// and RightStickUp / RightStickDown (right stick) as a stick crosses its threshold.
enum class PadButton {
    A,
    B,
    Start,
    Left,
    Right,
    Up,
    Down,
    LeftShoulder,
    RightShoulder,
    RightStickUp,
    RightStickDown,
};

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
};

// Per-frame input state. The platform queues events at any time; at the start of each
// frame the world applies the queue, so the state is stable for the whole frame.
// Positions are screen pixels, origin bottom left, y up. A touch drives the primary
// pointer too (the platform queues both).
class Input {
  public:
    // Frame state
    bool PointerDown() const { return _down; }  // went down this frame
    bool PointerUp() const { return _up; }      // went up this frame
    bool PointerHeld() const { return _held; }
    glm::vec2 PointerPosition() const { return _position; }
    const std::vector<Touch>& Touches() const { return _touches; }
    int TouchCount() const { return int(_touches.size()); }
    bool BackPressed() const { return _back; }  // the back key went down this frame
    // A mouse rests over the screen (at PointerPosition): what it is over may show so. A
    // finger ends it, and so do a key and a controller button (their focus ring says where
    // the player is), until the mouse moves again; the mouse leaving the window ends it too.
    bool MouseHovering() const { return _hover; }
    // Keys and controller buttons that went down this frame, in the order they came. The
    // controller's B is the back key as well.
    const std::vector<KeyPress>& KeyPresses() const { return _keys; }
    const std::vector<PadButton>& PadPresses() const { return _pads; }

    // Platform side
    void QueuePointerDown(glm::vec2 p) { _queue.push_back({Kind::Down, p, 0, TouchPhase::Began}); }
    void QueuePointerMove(glm::vec2 p) { _queue.push_back({Kind::Move, p, 0, TouchPhase::Moved}); }
    // A move of the pointer by a mouse (not a finger): it moves the pointer and hovers.
    void QueueMouseMove(glm::vec2 p) {
        _queue.push_back({Kind::MouseMove, p, 0, TouchPhase::Moved});
    }
    void QueueMouseLeave() { _queue.push_back({Kind::MouseLeave, {}, 0, TouchPhase::Moved}); }
    void QueuePointerUp(glm::vec2 p) { _queue.push_back({Kind::Up, p, 0, TouchPhase::Ended}); }
    void QueueTouch(int id, TouchPhase phase, glm::vec2 p) {
        _queue.push_back({Kind::TouchEv, p, id, phase});
    }
    void QueueBack() { _queue.push_back({Kind::Back, {}, 0, TouchPhase::Began}); }
    void QueueKey(KeyPress key) {
        _queue.push_back({Kind::KeyEv, {}, 0, TouchPhase::Began, key, PadButton::A});
    }
    void QueuePad(PadButton button) {
        _queue.push_back({Kind::PadEv, {}, 0, TouchPhase::Began, {}, button});
    }

    // Applies the queued events; called by the world at the start of a frame.
    void BeginFrame();
    void Reset();

  private:
    enum class Kind { Down, Move, MouseMove, MouseLeave, Up, TouchEv, Back, KeyEv, PadEv };
    struct Ev {
        Kind kind;
        glm::vec2 pos;
        int id;
        TouchPhase phase;
        KeyPress key{};
        PadButton pad = PadButton::A;
    };
    std::vector<Ev> _queue;
    std::vector<KeyPress> _keys;
    std::vector<PadButton> _pads;
    std::vector<Touch> _touches;
    glm::vec2 _position{0.0f};
    bool _down = false, _up = false, _held = false, _back = false, _hover = false;
};

}  // namespace eng
