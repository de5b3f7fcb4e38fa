#pragma once
// The platform contract
// =====================
//
// Everything the game needs from the machine it runs on, in one class. A backend implements
// all of it; the shared start-up (startup/GameSession.h) wires the pieces into the runtime
// (platform facts, store, audio mixer, address opener, clipboard, share sheet, input), and the
// app's frame loop pumps, steps, draws and presents through it. The game itself never sees a
// backend: it reads the runtime's facades (eng::Platform, eng::Screen, eng::KeyValueStore,
// eng::AudioMixer, eng::Input), so a port adds a backend and an app and nothing else.
//
// The backends:
//
//   piece          desktop (SDL2)                 web (Emscripten)            headless (none)
//   window         SdlWindow, GLES 3.0 context    canvas, WebGL 2 context     none: a fixed
//                                                                             screen size and
//                                                                             safe area
//   input          SDL mouse, touch, keys         HTML5 mouse, touch, keys    the script's
//                                                                             presses (headless/
//                                                                             ScriptedInput)
//   audio out      SDL audio device               Web Audio                   none (sounds are
//                                                                             still announced)
//   clock          real time between frames       animation frames            a fixed step
//   store          SQLite in the data folder      local storage               memory, or a
//                                                                             SQLite file
//   share          none: text to the clipboard,   Web Share API               none: recorded
//                  picture in the data folder
//   URL opening    the desktop's opener (SDL)     a new browsing context      none: recorded
//   clipboard      the system clipboard           the page's own copy and     in memory
//                                                 navigator.clipboard
//   vibration      none                           navigator.vibrate, where    none (the driver
//                                                 the browser has it          records instead)
//
// A port starts from a copy of the headless backend (platform/headless/HeadlessBackend),
// which implements every function without any system, and replaces one piece at a time.
//
// Rules every backend keeps:
//   - Nothing here throws; a piece that cannot start returns false or null with the reason
//     logged or in `error`, and the game goes on without it where it can (no audio, a store
//     in memory).
//   - Screen pixels have their origin at the bottom left, y up; the window keeps eng::Screen's
//     size (and safe area) in step with the drawable surface on every pump.
//   - Input reaches the game only through eng::Input's queue, applied at the start of a frame.
//   - The player leaving and coming back (the window minimised, hidden or unfocused, the page
//     hidden, the app sent to the background) goes to eng::Presence::SetAway as it happens,
//     not at the next frame, and only while the player drives the game (an attached input).
//   - Addresses are opened without a shell; the runtime has already refused empty ones and
//     ones with control characters.
//   - All calls come from the main thread (an audio device may pull the mixer from its own).
#include <memory>
#include <string>
#include <vector>

#include "engine/system/Math.h"
#include "engine/system/RuntimePlatform.h"

namespace eng {
class Input;
class KeyValueStore;
}  // namespace eng

namespace platform {

class PlatformBackend {
  public:
    virtual ~PlatformBackend() = default;

    // ---- facts ----
    // The platform the game is told it runs on (game code branches on it).
    virtual eng::RuntimePlatform Platform() const = 0;
    // The folder of packaged resources, or "" for the runtime's default (ZINDLE_ASSETS, else
    // ./assets).
    virtual std::string ResourceFolder() const = 0;
    // The folder for files that outlive the process (store, analytics, the shared picture),
    // or "" when there is none: progress then lasts for the session only.
    virtual std::string DataFolder() const = 0;

    // ---- window ----
    // Opens the surface the game is drawn on (with its GL context current) and sets the
    // screen size and safe area. False with the reason in `error`. A backend without a
    // window sets the screen size only.
    virtual bool OpenWindow(std::string& error) = 0;
    // The surface's size in drawing pixels.
    virtual glm::ivec2 DrawableSize() const = 0;
    // Shows the frame just drawn (a buffer swap; nothing where the platform shows it itself).
    virtual void Present() = 0;

    // ---- input ----
    // From now on, input goes into this queue (the world's). Called once the world exists.
    virtual void AttachInput(eng::Input& input) = 0;
    // Applies the platform's pending events before a frame: input into the attached queue,
    // resizes and safe-area changes into eng::Screen. False once the player closed the game.
    virtual bool PumpEvents() = 0;

    // ---- audio out ----
    // Starts the sound output and installs its mixer as eng::AudioMixer's current one. False
    // when there is none (muted, no device): sounds are then silent but still announced.
    virtual bool OpenAudio() = 0;

    // ---- clock ----
    // The seconds to step the next frame by: the real time since the previous call (0 on the
    // first), or a fixed step. The world clamps long pauses itself.
    virtual float FrameSeconds() = 0;

    // ---- store ----
    // The key-value store for the player's progress and settings; null for a fresh one in
    // memory. A damaged store is set aside by the store itself, saying so in the log.
    virtual std::shared_ptr<eng::KeyValueStore> OpenStore() = 0;

    // ---- share ----
    // Whether the platform has a share sheet. Without one the game copies the text to the
    // clipboard and leaves the picture in the data folder.
    virtual bool HasShareSheet() const = 0;
    // Hands a text and a picture file (a full path, or "") to the share sheet.
    virtual void Share(const std::string& text, const std::string& imagePath) = 0;

    // ---- vibration ----
    // Whether the device can vibrate; Vibrate plays milliseconds on, off, on, ...
    virtual bool HasVibrator() const = 0;
    virtual void Vibrate(const std::vector<int>& timings) = 0;

    // ---- URL opening ----
    // Opens an address in the system's browser (or records it, where nothing may open).
    virtual void OpenUrl(const std::string& url) = 0;

    // ---- clipboard ----
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // ---- quit ----
    // The game asked to end (eng::Platform::Quit); the frame loop stops on QuitRequested
    // after this returns.
    virtual void Quit() = 0;
};

}  // namespace platform
