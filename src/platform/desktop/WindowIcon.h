#pragma once

struct SDL_Window;

namespace platform {

// The game's icon on the window (title bar, task switcher), from pixels painted at build
// time from the game's cube.
class WindowIcon {
  public:
    static void Apply(SDL_Window* window);
};

}  // namespace platform
