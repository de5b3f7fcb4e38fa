#pragma once
#include <cstdint>
#include <string>

#include "engine/system/Math.h"

struct SDL_Window;

namespace eng {
class Input;
}

namespace platform {

struct WindowOptions {
    int width = 540;  // portrait by default
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;
    std::string title = "Zindle";
};

// The desktop window with its GLES 3.0 context. Pump() turns SDL events into the
// runtime's queued input (pixels, origin bottom left, y up), keeps the screen size in
// step with the drawable size, and maps Escape to the back key and F11 to full screen. When the
// window is minimised, hidden or loses the focus it reports the player away (eng::Presence), and
// back when it is restored.
class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool Open(const WindowOptions& options);  // false with the reason in LastError()
    void Close();
    // Applies pending events; false once the user closed the window. Without an input
    // (a script drives the game) pointer, touch and keys are dropped.
    bool Pump(eng::Input* input);
    void Swap();
    glm::ivec2 DrawableSize() const;
    void SetFullscreen(bool on);
    bool Fullscreen() const { return _fullscreen; }
    const std::string& LastError() const { return _error; }
    // Minimised, hidden, or not focused any more.
    bool PlayerAway() const;

  private:
    glm::vec2 ToPixels(int x, int y) const;
    void UpdateScreenSize();
    void TrackPresence(uint8_t windowEvent);

    SDL_Window* _window = nullptr;
    void* _gl = nullptr;
    bool _fullscreen = false;
    bool _focused = false, _everFocused = false, _minimized = false, _shown = true;
    // A release that came in the same frame as its press waits for the next frame, so that
    // the game sees the pointer held for at least one frame.
    bool _heldRelease = false;
    glm::vec2 _heldReleaseAt{0.0f};
    std::string _error;
};

}  // namespace platform
