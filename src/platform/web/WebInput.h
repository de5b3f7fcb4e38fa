#pragma once
#include "engine/system/Math.h"

namespace eng {
class Input;
}

namespace platform {

class WebWindow;

// The page's mouse, touch and key events as the runtime's queued input. Touches go in as
// they are, and the first finger down drives the primary pointer too (the page stops the
// browser from making mouse events of its own out of touches, and from scrolling or
// zooming under the game). Escape, and the browser's back button or back gesture, are the
// back key.
class WebInput {
  public:
    WebInput() = default;
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Starts listening on the window's canvas; events go to `input`.
    void Attach(const WebWindow& window, eng::Input& input);
    void Detach();
    // Once per frame, before the world steps: lets a release held back from the previous
    // frame through, and turns a browser "back" into the back key.
    void BeginFrame();

    // Event entry points (called by the browser's handlers).
    void Press(glm::vec2 at);
    void Move(glm::vec2 at);
    void MouseMove(glm::vec2 at);  // a mouse's move, which hovers
    void Release(glm::vec2 at);

    const WebWindow* Window() const { return _window; }
    eng::Input* Target() const { return _input; }
    bool MouseHeld() const { return _mouseHeld; }
    void SetMouseHeld(bool held) { _mouseHeld = held; }
    // The finger that drives the primary pointer, or -1.
    long PrimaryFinger() const { return _primaryFinger; }
    void SetPrimaryFinger(long id) { _primaryFinger = id; }
    // Touch identifiers are any long; the runtime's finger ids are small ints.
    int FingerId(long identifier) const { return int(identifier & 0x7fffffff); }

  private:
    const WebWindow* _window = nullptr;
    eng::Input* _input = nullptr;
    bool _mouseHeld = false;
    long _primaryFinger = -1;
    // A release in the same frame as its press waits for the next frame, so that the game
    // sees the pointer held for at least one frame.
    bool _pressedThisFrame = false;  // since the last BeginFrame
    bool _heldRelease = false;
    bool _heldReleaseDue = false;
    glm::vec2 _heldReleaseAt{0.0f};
};

}  // namespace platform
