/*
 * Turns SDL controller events into presses queued on eng::Input. Device events open and close the
 * entries of _pads, button events go through ButtonFor, and axis events go through Stick, whose
 * result is kept in the pad as the starting point for its next event. Open has to succeed before a
 * plugged-in controller is taken up, and Close undoes both the entries and the subsystem.
 */
#include "platform/desktop/SdlGamepads.h"

#include <SDL2/SDL.h>

#include "engine/system/Log.h"

namespace platform {
namespace {
// The gap between the two limits keeps a trembling stick from pressing again and again: a value of
// 12000 neither starts a press nor ends one.
constexpr int kPressAt = 16384;   // half way out
constexpr int kReleaseAt = 8000;  // back near the middle
}  // namespace

SdlGamepads::~SdlGamepads() {
    Close();
}

bool SdlGamepads::Open() {
    // SDL counts the starts of a subsystem and Close quits it once, so a second start here would
    // leave it running.
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        eng::Log::Message(std::string("No game controllers: ") + SDL_GetError());
        return false;
    }
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events too.
    _open = true;
    return true;
}

void SdlGamepads::Close() {
    // The map owns the open controllers; they are closed while the subsystem that serves them is
    // still up.
    for (auto& [id, pad] : _pads) SDL_GameControllerClose(pad.controller);
    _pads.clear();
    if (_open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _open = false;
}

// From held 0, a value of 20000 gives {1, true}; 12000 then keeps {1, false}, and 7999 gives {0,
// false}. A jump from 1 straight to -20000 is a new press, {-1, true}, without a stop at 0.
SdlGamepads::StickStep SdlGamepads::Stick(int held, int value) {
    const int want = value >= kPressAt ? 1 : value <= -kPressAt ? -1 : 0;
    if (want != 0 && want != held) return {want, true};
    // Multiplying by held measures the way out in the held direction, so one test serves both:
    // held -1 at -9000 gives 9000 and stays, at 5000 gives -5000 and lets go.
    if (held != 0 && (value * held) < kReleaseAt) return {0, false};
    return {held, false};
}

std::optional<eng::PadButton> SdlGamepads::ButtonFor(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return eng::PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return eng::PadButton::B;
        case SDL_CONTROLLER_BUTTON_START:
            return eng::PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return eng::PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return eng::PadButton::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return eng::PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return eng::PadButton::Down;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return eng::PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return eng::PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

// True means the event was of a controller kind, even if nothing came of it, such as a failed open
// or an unmapped button.
bool SdlGamepads::Handle(const SDL_Event& e, eng::Input* input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (!_open) return true;
            // In this event `which` is a device index; the removal and axis events carry the
            // instance id, hence the lookup below for the map's key.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                eng::Log::Warning(std::string("Cannot open a game controller: ") + SDL_GetError());
                return true;
            }
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // SDL counts opens of one device, so the close only takes back the extra open and the
            // stored pointer stays valid.
            if (_pads.count(id)) {
                SDL_GameControllerClose(c);  // the same one, reported again
                return true;
            }
            _pads[id].controller = c;
            const char* name = SDL_GameControllerName(c);
            eng::Log::Message(std::string("Game controller connected: ") + (name ? name : "?"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = _pads.find(e.cdevice.which);
            if (it != _pads.end()) {
                SDL_GameControllerClose(it->second.controller);
                _pads.erase(it);
                eng::Log::Message("Game controller disconnected");
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (auto button = ButtonFor(e.cbutton.button); button && input)
                input->QueuePad(*button);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = _pads.find(e.caxis.which);
            if (it == _pads.end()) return true;
            Pad& pad = it->second;
            auto step = [&](int& held, eng::PadButton negative, eng::PadButton positive) {
                const StickStep s = Stick(held, e.caxis.value);
                // Stored even without an input, so a stick pushed out meanwhile does not count as
                // a new press once there is one.
                held = s.held;
                if (s.pressed && input) input->QueuePad(s.held < 0 ? negative : positive);
            };
            // SDL's vertical axes grow downwards.
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    step(pad.leftX, eng::PadButton::Left, eng::PadButton::Right);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    step(pad.leftY, eng::PadButton::Up, eng::PadButton::Down);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    step(pad.rightY, eng::PadButton::RightStickUp, eng::PadButton::RightStickDown);
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

}  // namespace platform
