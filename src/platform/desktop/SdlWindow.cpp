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
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (o.position) {
        // Only onto a display that is still there, with the title bar's middle on it.
        const SDL_Point probe{o.position->x + o.width / 2, o.position->y + 10};
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&probe, &bounds)) {
                x = o.position->x;
                y = o.position->y;
                break;
            }
        }
    }
    // Edges are smoothed by multisampling where the driver offers it; a driver that refuses
    // it (no such visual, or no context on it) gets a window without.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        _window = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
        if (!_window) {
            _error = std::string("cannot open a window: ") + SDL_GetError();
            if (samples == 0) break;
            continue;
        }
        _gl = SDL_GL_CreateContext(_window);
        if (_gl) {
            if (samples == 0) eng::Log::Message("multisampling is not available");
            break;
        }
        _error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (!_window || !_gl) {
        Close();
        return false;
    }
    _error.clear();
    WindowIcon::Apply(_window);
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_gl));
    if (SDL_GL_SetSwapInterval(1) != 0) eng::Log::Message("vsync is not available");
    _fullscreen = o.fullscreen;
    _shown = !o.hidden;
    _windowed = {x == SDL_WINDOWPOS_CENTERED ? 0 : x, y == SDL_WINDOWPOS_CENTERED ? 0 : y, o.width,
                 o.height, false};
    if (!o.fullscreen) SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    UpdateScreenSize();
    _gamepads.Open();
    return true;
}

void SdlWindow::Close() {
    const bool opened = _window != nullptr;
    _gamepads.Close();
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

std::optional<eng::KeyPress> SdlWindow::KeyFor(int sdlKey, uint16_t sdlMods, bool repeat) {
    eng::KeyPress press;
    press.shift = (sdlMods & KMOD_SHIFT) != 0;
    press.alt = (sdlMods & KMOD_ALT) != 0;
    bool repeats = false;  // held keys that move the focus go on moving it
    switch (sdlKey) {
        case SDLK_LEFT:
            press.key = eng::Key::Left;
            repeats = true;
            break;
        case SDLK_RIGHT:
            press.key = eng::Key::Right;
            repeats = true;
            break;
        case SDLK_UP:
            press.key = eng::Key::Up;
            repeats = true;
            break;
        case SDLK_DOWN:
            press.key = eng::Key::Down;
            repeats = true;
            break;
        case SDLK_TAB:
            press.key = eng::Key::Tab;
            repeats = true;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            press.key = eng::Key::Enter;
            break;
        case SDLK_SPACE:
            press.key = eng::Key::Space;
            break;
        case SDLK_p:
            press.key = eng::Key::P;
            break;
        case SDLK_w:
            press.key = eng::Key::W;
            break;
        case SDLK_a:
            press.key = eng::Key::A;
            break;
        case SDLK_s:
            press.key = eng::Key::S;
            break;
        case SDLK_d:
            press.key = eng::Key::D;
            break;
        default:
            return std::nullopt;
    }
    if (repeat && !repeats) return std::nullopt;
    return press;
}

void SdlWindow::TrackPlacement(uint8_t windowEvent) {
    if (!_window) return;
    if (windowEvent == SDL_WINDOWEVENT_MAXIMIZED) _maximized = true;
    if (windowEvent == SDL_WINDOWEVENT_RESTORED) _maximized = false;
    if (windowEvent != SDL_WINDOWEVENT_MOVED && windowEvent != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    if (_fullscreen || _maximized || _minimized) return;
    SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    SDL_GetWindowSize(_window, &_windowed.width, &_windowed.height);
}

WindowPlacement SdlWindow::Placement() const {
    WindowPlacement p = _windowed;
    p.fullscreen = _fullscreen;
    return p;
}

void SdlWindow::SetIcon(const eng::ImageData& icon) {
    if (!_window || icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() != size_t(icon.width) * size_t(icon.height) * 4)
        return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width,
                                           icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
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
    // Nothing to draw for while the player has the window minimised or hidden: wait for the
    // window's events instead of spinning (the frame loop still steps, at a few frames a
    // second). A script (no input) sets its own pace: its frames run at full speed in a
    // hidden window too (--hidden, as the tests run it).
    if (input && _window && (_minimized || !_shown)) SDL_WaitEventTimeout(nullptr, 100);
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
                // SDL makes mouse motion from touches too: only a real mouse hovers.
                if (input && !_heldRelease) {
                    const glm::vec2 p = ToPixels(e.motion.x, e.motion.y);
                    if (e.motion.which == SDL_TOUCH_MOUSEID)
                        input->QueuePointerMove(p);
                    else
                        input->QueueMouseMove(p);
                }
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
            case SDL_KEYDOWN: {
                const SDL_Keycode key = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                    if (input && !e.key.repeat) input->QueueBack();
                } else if (key == SDLK_F11 ||
                           (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                    if (!e.key.repeat) SetFullscreen(!_fullscreen);
                } else if (auto press = KeyFor(key, e.key.keysym.mod, e.key.repeat != 0)) {
                    if (input) input->QueueKey(*press);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
                if (input && e.window.event == SDL_WINDOWEVENT_LEAVE) input->QueueMouseLeave();
                TrackPresence(e.window.event);
                TrackPlacement(e.window.event);
                break;
            default:
                _gamepads.Handle(e, input);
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
