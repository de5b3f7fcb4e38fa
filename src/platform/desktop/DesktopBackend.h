#pragma once
#include <string>
#include <vector>

#include "platform/PlatformBackend.h"
#include "platform/desktop/FrameClock.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlWindow.h"

namespace platform {

// The desktop backend (SDL2): a window with a GLES 3.0 context, SDL's mouse, touch and keys,
// an SDL audio device, the real-time clock, the store in an SQLite file in the data folder,
// the system clipboard, and addresses handed to the desktop's opener. There is no share
// sheet: the game copies the text to the clipboard and leaves the picture in the data folder.
class DesktopBackend : public PlatformBackend {
  public:
    static constexpr const char* kStoreFile = "zindle.db";

    struct Settings {
        WindowOptions window;
        std::string resourceFolder;  // empty: the runtime's default
        std::string dataFolder;      // empty: none, progress lasts for the session only
        bool mute = false;
        // The window opens where the last run left it (WindowPlacement in the data folder):
        // at its place, and with its size and full-screen state unless these are given.
        bool keepSize = true;
        bool keepMode = true;
    };

    explicit DesktopBackend(Settings settings) : _settings(std::move(settings)) {}
    // Remembers where the window is for the next run (not for a hidden window).
    ~DesktopBackend() override;

    SdlWindow& Window() { return _window; }
    SdlAudio& Audio() { return _audio; }
    const Settings& GetSettings() const { return _settings; }
    // The store file in the data folder, or "" without one.
    std::string StorePath() const;

    eng::RuntimePlatform Platform() const override { return eng::RuntimePlatform::Desktop; }
    std::string ResourceFolder() const override { return _settings.resourceFolder; }
    std::string DataFolder() const override { return _settings.dataFolder; }

    bool OpenWindow(std::string& error) override;
    glm::ivec2 DrawableSize() const override { return _window.DrawableSize(); }
    void Present() override { _window.Swap(); }

    void AttachInput(eng::Input& input) override { _input = &input; }
    // Without an attached input (a script drives the game) the window's own events still
    // apply (resizes, full screen) but its pointer, touches and keys do not.
    bool PumpEvents() override { return _window.Pump(_input); }

    bool OpenAudio() override { return !_settings.mute && _audio.Open(); }

    float FrameSeconds() override { return _clock.Next(); }

    std::shared_ptr<eng::KeyValueStore> OpenStore() override;

    bool HasShareSheet() const override { return false; }
    void Share(const std::string&, const std::string&) override {}

    bool HasVibrator() const override { return false; }
    void Vibrate(const std::vector<int>&) override {}

    void OpenUrl(const std::string& url) override;

    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;

    void Quit() override {}

  private:
    Settings _settings;
    SdlWindow _window;
    SdlAudio _audio;
    FrameClock _clock;
    eng::Input* _input = nullptr;
    bool _opened = false;
};

}  // namespace platform
