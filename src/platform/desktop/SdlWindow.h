#pragma once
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
// step with the drawable size, and maps Escape to the back key and F11 to full screen.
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

  private:
    glm::vec2 ToPixels(int x, int y) const;
    void UpdateScreenSize();

    SDL_Window* _window = nullptr;
    void* _gl = nullptr;
    bool _fullscreen = false;
    // A release that came in the same frame as its press waits for the next frame, so that
    // the game sees the pointer held for at least one frame.
    bool _heldRelease = false;
    glm::vec2 _heldReleaseAt{0.0f};
    std::string _error;
};

}  // namespace platform
