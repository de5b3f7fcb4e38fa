#pragma once
#include <map>
#include <optional>

#include "engine/system/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

// Game controllers through SDL's game-controller interface, plugged in before the start or
// at any time after: their buttons go into the runtime's input as eng::PadButton presses.
// The directional pad and the left stick are the four directions, the right stick's up and
// down are RightStickUp / RightStickDown; a stick counts once as it passes half way out and
// again only after it has come back near the middle. The Back (Select) button is B.
class SdlGamepads {
  public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's controller support; false (with a message in the log) without it.
    bool Open();
    void Close();
    // Handles a controller event; false for events of other kinds. Without an input the
    // controllers are still tracked but their presses dropped.
    bool Handle(const SDL_Event& event, eng::Input* input);
    size_t Connected() const { return _pads.size(); }

    // A stick axis at `value` (SDL's -32768 to 32767) after having been at `held` (-1, 0,
    // 1): where it now counts as held, and whether that is a new press.
    struct StickStep {
        int held;
        bool pressed;
    };
    static StickStep Stick(int held, int value);
    static std::optional<eng::PadButton> ButtonFor(int sdlButton);

  private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int leftX = 0, leftY = 0, rightY = 0;  // -1, 0, 1 as held
    };
    bool _open = false;
    std::map<int, Pad> _pads;  // by joystick instance id
};

}  // namespace platform
