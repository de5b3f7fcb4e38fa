#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/ImageData.h"
#include "engine/system/Math.h"
#include "platform/desktop/SdlGamepads.h"
#include "platform/desktop/WindowPlacement.h"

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
    // Where the window goes on the desktop (window coordinates); centred when none, or when
    // the place is on no display any more.
    std::optional<glm::ivec2> position;
    std::string title = "Zindle";
};

// The desktop window with its GLES 3.0 context. Pump() turns SDL events into the
// runtime's queued input (pixels, origin bottom left, y up), keeps the screen size in
// step with the drawable size, and maps Escape to the back key and F11 and Alt+Enter to full
// screen; the other keys the game reads and game-controller buttons (SdlGamepads) go in as
// key and button presses. When the window is minimised, hidden or loses the focus it reports
// the player away (eng::Presence), and back when it is restored.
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
    // Where the window is and how big when not full screen, and whether it is full screen.
    WindowPlacement Placement() const;
    // The picture the desktop shows for the window (task bar, title bar, switcher).
    void SetIcon(const eng::ImageData& icon);
    // A key the game reads, as SDL reports it; none for other keys and for the repeats of a
    // held key other than the arrows and Tab.
    static std::optional<eng::KeyPress> KeyFor(int sdlKey, uint16_t sdlMods, bool repeat);

  private:
    glm::vec2 ToPixels(int x, int y) const;
    void UpdateScreenSize();
    void TrackPresence(uint8_t windowEvent);
    void TrackPlacement(uint8_t windowEvent);

    SDL_Window* _window = nullptr;
    void* _gl = nullptr;
    bool _fullscreen = false;
    bool _focused = false, _everFocused = false, _minimized = false, _shown = true;
    bool _maximized = false;
    WindowPlacement _windowed;  // the last place and size while neither full screen nor maximised
    SdlGamepads _gamepads;
    // A release that came in the same frame as its press waits for the next frame, so that
    // the game sees the pointer held for at least one frame.
    bool _heldRelease = false;
    glm::vec2 _heldReleaseAt{0.0f};
    std::string _error;
};

}  // namespace platform
