#include "platform/web/WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "engine/system/Input.h"
#include "platform/web/WebWindow.h"

namespace {

using platform::WebInput;

// The browser's back button leaves the page unless there is an entry of its own to go
// back to: one is pushed at start and again after every back, each back counted here.
// clang-format off
EM_JS(void, zindle_back_guard_install, (), {
    if (window.zindleBackGuard) return;
    window.zindleBackGuard = {count : 0};
    history.pushState({zindle : true}, "");
    window.addEventListener("popstate", function() {
        window.zindleBackGuard.count++;
        history.pushState({zindle : true}, "");
    });
});
// clang-format on

// clang-format off
EM_JS(int, zindle_back_guard_take, (), {
    const g = window.zindleBackGuard;
    if (!g || g.count == 0) return 0;
    g.count--;
    return 1;
});
// clang-format on

WebInput* From(void* user) {
    return static_cast<WebInput*>(user);
}

glm::vec2 MousePixels(const WebInput& in, const EmscriptenMouseEvent& e) {
    return in.Window()->ToPixels(double(e.clientX), double(e.clientY));
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void* user) {
    WebInput& in = *From(user);
    if (e->button != 0) return EM_FALSE;
    in.SetMouseHeld(true);
    in.Press(MousePixels(in, *e));
    return EM_TRUE;
}

// Touches make no mouse events here (their handler takes them whole), so a mouse move is a
// mouse's: it hovers.
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void* user) {
    WebInput& in = *From(user);
    if (in.PrimaryFinger() >= 0) return EM_FALSE;
    in.MouseMove(MousePixels(in, *e));
    return EM_FALSE;
}

EM_BOOL OnMouseLeave(int, const EmscriptenMouseEvent*, void* user) {
    WebInput& in = *From(user);
    if (in.Target()) in.Target()->QueueMouseLeave();
    return EM_FALSE;
}

// Listened for on the whole window, so that a drag released outside the canvas ends too.
EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void* user) {
    WebInput& in = *From(user);
    if (e->button != 0 || !in.MouseHeld()) return EM_FALSE;
    in.SetMouseHeld(false);
    in.Release(MousePixels(in, *e));
    return EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebInput& in = *From(user);
    eng::Input* input = in.Target();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 p = in.Window()->ToPixels(double(t.clientX), double(t.clientY));
        eng::TouchPhase phase = eng::TouchPhase::Moved;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = eng::TouchPhase::Began;
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = eng::TouchPhase::Ended;
        if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = eng::TouchPhase::Canceled;
        input->QueueTouch(in.FingerId(t.identifier), phase, p);

        if (phase == eng::TouchPhase::Began && in.PrimaryFinger() < 0 && !in.MouseHeld()) {
            in.SetPrimaryFinger(t.identifier);
            in.Press(p);
        } else if (t.identifier == in.PrimaryFinger()) {
            if (phase == eng::TouchPhase::Moved) {
                in.Move(p);
            } else {
                in.SetPrimaryFinger(-1);
                in.Release(p);
            }
        }
    }
    // Handled: no scrolling, zooming or made-up mouse events.
    return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    WebInput& in = *From(user);
    if (e->repeat || std::strcmp(e->key, "Escape") != 0) return EM_FALSE;
    in.Target()->QueueBack();
    return EM_TRUE;
}

// Sets the handlers for `in`, or takes them all away when it is null.
void Listen(const char* canvas, WebInput* in) {
    const bool on = in != nullptr;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(canvas, in, EM_TRUE, on ? OnMouseDown : nullptr);
    emscripten_set_mousemove_callback(window, in, EM_TRUE, on ? OnMouseMove : nullptr);
    emscripten_set_mouseup_callback(window, in, EM_TRUE, on ? OnMouseUp : nullptr);
    emscripten_set_mouseleave_callback(canvas, in, EM_TRUE, on ? OnMouseLeave : nullptr);
    emscripten_set_touchstart_callback(canvas, in, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchmove_callback(canvas, in, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchend_callback(canvas, in, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchcancel_callback(canvas, in, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_keydown_callback(window, in, EM_TRUE, on ? OnKeyDown : nullptr);
}

}  // namespace

namespace platform {

WebInput::~WebInput() {
    Detach();
}

void WebInput::Attach(const WebWindow& window, eng::Input& input) {
    Detach();
    _window = &window;
    _input = &input;
    Listen(window.Canvas().c_str(), this);
    zindle_back_guard_install();
}

void WebInput::Detach() {
    if (!_window) return;
    Listen(_window->Canvas().c_str(), nullptr);
    _window = nullptr;
    _input = nullptr;
}

void WebInput::Press(glm::vec2 at) {
    if (_heldRelease) {
        // A new press before the held release went through: let the release go first.
        _input->QueuePointerUp(_heldReleaseAt);
        _heldRelease = false;
    }
    _input->QueuePointerDown(at);
    _pressedThisFrame = true;
}

void WebInput::Move(glm::vec2 at) {
    if (!_heldRelease) _input->QueuePointerMove(at);
}

void WebInput::MouseMove(glm::vec2 at) {
    if (!_heldRelease) _input->QueueMouseMove(at);
}

void WebInput::Release(glm::vec2 at) {
    if (_pressedThisFrame) {
        _heldRelease = true;
        _heldReleaseDue = false;
        _heldReleaseAt = at;
    } else {
        _input->QueuePointerUp(at);
    }
}

void WebInput::BeginFrame() {
    if (!_input) return;
    // The press queued since the last frame is applied in this one; a release that came
    // with it goes in for the frame after.
    if (_heldRelease && _heldReleaseDue) {
        _input->QueuePointerUp(_heldReleaseAt);
        _heldRelease = false;
    } else if (_heldRelease) {
        _heldReleaseDue = true;
    }
    _pressedThisFrame = false;
    while (zindle_back_guard_take()) _input->QueueBack();
}

}  // namespace platform
