/*
 * Implements the desktop side of the platform contract on top of SDL. Opening the window merges
 * the requested options with the placement saved by the last run, and the destructor saves the
 * placement for the next one. The store and that placement both depend on the data folder.
 */
#include "platform/desktop/DesktopBackend.h"

#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/store/MemoryStore.h"
#include "engine/system/Log.h"
#include "platform/store/SqliteStore.h"

namespace platform {

std::string DesktopBackend::StorePath() const {
    if (_settings.dataFolder.empty()) return "";
    return (std::filesystem::path(_settings.dataFolder) / kStoreFile).string();
}

DesktopBackend::~DesktopBackend() {
    // Members are destroyed after this body, so the window can still report its placement. A
    // window that never opened leaves the saved one untouched.
    if (_opened && !_settings.window.hidden) _window.Placement().Save(_settings.dataFolder);
}

bool DesktopBackend::OpenWindow(std::string& error) {
    // The merge works on a copy, so the settings keep what was asked for. The position is restored
    // whatever keepSize and keepMode say.
    WindowOptions options = _settings.window;
    if (auto last = WindowPlacement::Load(_settings.dataFolder); last && !options.hidden) {
        options.position = glm::ivec2(last->x, last->y);
        if (_settings.keepSize) {
            options.width = last->width;
            options.height = last->height;
        }
        if (_settings.keepMode) options.fullscreen = last->fullscreen;
    }
    _opened = _window.Open(options);
    if (_opened) return true;
    error = _window.LastError();
    return false;
}

std::shared_ptr<eng::KeyValueStore> DesktopBackend::OpenStore() {
    const std::string path = StorePath();
    if (path.empty()) return std::make_shared<eng::MemoryStore>();
    return eng::SqliteStore::Open(path);
}

void DesktopBackend::OpenUrl(const std::string& url) {
    // SDL hands the address to the desktop's opener as a single argument, without a shell.
    if (SDL_OpenURL(url.c_str()) != 0)
        eng::Log::Warning(std::string("Cannot open ") + url + ": " + SDL_GetError());
}

std::string DesktopBackend::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    // SDL allocated this text, so SDL must free it, and only after the copy is made.
    SDL_free(text);
    return s;
}

void DesktopBackend::SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

}  // namespace platform
