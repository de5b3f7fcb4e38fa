#include "platform/desktop/SdlWindow.h"

#include <SDL2/SDL.h>

#include "engine/system/Input.h"
#include "engine/system/Log.h"
#include "engine/system/Presence.h"
#include "engine/system/Screen.h"
#include "platform/desktop/WindowIcon.h"

namespace platform {

SdlWindow::~SdlWindow() {
    Close();
}

bool SdlWindow::Open(const WindowOptions& o) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    _window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!_window) {
        _error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    WindowIcon::Apply(_window);
    _gl = SDL_GL_CreateContext(_window);
    if (!_gl) {
        _error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_gl));
    if (SDL_GL_SetSwapInterval(1) != 0) eng::Log::Message("vsync is not available");
    _fullscreen = o.fullscreen;
    _shown = !o.hidden;
    UpdateScreenSize();
    return true;
}

void SdlWindow::Close() {
    const bool opened = _window != nullptr;
    if (_gl) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_gl));
    _gl = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    // Closing the display connection also ends the GL driver's worker threads, so the
    // process exits with nothing of them left running.
    if (opened) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 1, h = 1;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

void SdlWindow::UpdateScreenSize() {
    glm::ivec2 s = DrawableSize();
    if (s.x != eng::Screen::Width() || s.y != eng::Screen::Height()) {
        eng::Screen::SetSize(s.x, s.y);
        eng::Screen::ResetSafeArea();
    }
}

glm::vec2 SdlWindow::ToPixels(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    glm::ivec2 d = DrawableSize();
    float sx = float(d.x) / float(ww), sy = float(d.y) / float(wh);
    return {float(x) * sx, float(d.y) - float(y) * sy};
}

void SdlWindow::SetFullscreen(bool on) {
    if (!_window) return;
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _fullscreen = on;
}

void SdlWindow::TrackPresence(uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _focused = _everFocused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _focused = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _minimized = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            _shown = false;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            _shown = true;
            break;
        default:
            break;
    }
}

bool SdlWindow::PlayerAway() const {
    // A window that never had the focus (opened behind another, or on a display without a
    // window manager) is not left by the player; once it had it, losing it is.
    return _minimized || !_shown || (_everFocused && !_focused);
}

bool SdlWindow::Pump(eng::Input* input) {
    bool open = true;
    // Nothing to draw for while minimised or hidden: wait for the window's events instead of
    // spinning (the frame loop still steps, at a few frames a second).
    if (_window && (_minimized || !_shown)) SDL_WaitEventTimeout(nullptr, 100);
    bool pressed = false;
    if (_heldRelease) {
        if (input) input->QueuePointerUp(_heldReleaseAt);
        _heldRelease = false;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (input && e.button.button == SDL_BUTTON_LEFT) {
                    input->QueuePointerDown(ToPixels(e.button.x, e.button.y));
                    pressed = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (input && e.button.button == SDL_BUTTON_LEFT) {
                    const glm::vec2 p = ToPixels(e.button.x, e.button.y);
                    if (pressed) {
                        _heldRelease = true;
                        _heldReleaseAt = p;
                    } else {
                        input->QueuePointerUp(p);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (input && !_heldRelease)
                    input->QueuePointerMove(ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The primary pointer follows the first finger through the mouse events SDL
                // makes from touches; the touches themselves go in as they are.
                if (!input) break;
                glm::ivec2 d = DrawableSize();
                glm::vec2 p(e.tfinger.x * float(d.x), float(d.y) - e.tfinger.y * float(d.y));
                eng::TouchPhase phase = e.type == SDL_FINGERDOWN ? eng::TouchPhase::Began
                                        : e.type == SDL_FINGERUP ? eng::TouchPhase::Ended
                                                                 : eng::TouchPhase::Moved;
                input->QueueTouch(int(e.tfinger.fingerId), phase, p);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    if (input) input->QueueBack();
                } else if (e.key.keysym.sym == SDLK_F11) {
                    SetFullscreen(!_fullscreen);
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
                TrackPresence(e.window.event);
                break;
            default:
                break;
        }
    }
    UpdateScreenSize();
    // The player's presence is the window's only when the player drives the game; a script
    // says itself when the player leaves and comes back.
    if (input) eng::Presence::SetAway(PlayerAway());
    return open;
}

void SdlWindow::Swap() {
    if (_window) SDL_GL_SwapWindow(_window);
}

}  // namespace platform
