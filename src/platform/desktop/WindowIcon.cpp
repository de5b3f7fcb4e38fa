#include "platform/desktop/WindowIcon.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/system/Log.h"

namespace platform {

namespace {
#include "WindowIconPixels.inc"
}  // namespace

void WindowIcon::Apply(SDL_Window* window) {
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(kWindowIconPixels), kWindowIconSize, kWindowIconSize, 32,
        kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        eng::Log::Message(std::string("no window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace platform
