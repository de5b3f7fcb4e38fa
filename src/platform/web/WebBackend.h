#pragma once
#include <string>
#include <vector>

#include "engine/scene/Subscription.h"
#include "platform/PlatformBackend.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebPresence.h"
#include "platform/web/WebWindow.h"

namespace platform {

// The browser backend (Emscripten): the page's canvas with a WebGL 2 context, HTML5 mouse,
// touch and key events, Web Audio, the animation-frame clock, the store in local storage, the
// Web Share API, addresses opened in a new browsing context, and the clipboard (the game's own
// copy, written through to navigator.clipboard).
class WebBackend : public PlatformBackend {
  public:
    struct Settings {
        std::string canvas = "#canvas";          // CSS selector of the canvas
        std::string resourceFolder = "/assets";  // where the build packs its files
        std::string dataFolder = "/data";
        bool mute = false;
    };

    explicit WebBackend(Settings settings) : _settings(std::move(settings)) {}

    WebWindow& Window() { return _window; }

    eng::RuntimePlatform Platform() const override { return eng::RuntimePlatform::Web; }
    std::string ResourceFolder() const override { return _settings.resourceFolder; }
    std::string DataFolder() const override { return _settings.dataFolder; }

    bool OpenWindow(std::string& error) override;
    glm::ivec2 DrawableSize() const override { return _window.DrawableSize(); }
    // The browser shows the canvas when the animation frame returns.
    void Present() override {}

    // The player drives the game from here on: the page's input, and its visibility as the
    // player's presence.
    void AttachInput(eng::Input& input) override;
    bool PumpEvents() override;

    bool OpenAudio() override { return !_settings.mute && _audio.Open(); }

    float FrameSeconds() override;

    std::shared_ptr<eng::KeyValueStore> OpenStore() override;

    bool HasShareSheet() const override { return true; }
    void Share(const std::string& text, const std::string& imagePath) override;

    bool HasVibrator() const override;
    void Vibrate(const std::vector<int>& timings) override;

    void OpenUrl(const std::string& url) override;

    // The browser reads its clipboard only asynchronously and after asking the player, so
    // reads answer what the game itself last copied.
    std::string ClipboardText() override { return _clipboard; }
    void SetClipboardText(const std::string& text) override;

    // The frame loop sees the quit request and ends; the page then shows that the game ended.
    void Quit() override {}

  private:
    Settings _settings;
    WebWindow _window;
    WebInput _input;
    WebAudio _audio;
    WebPresence _presence;
    eng::Subscription _presenceClock;
    double _lastFrameMs = -1;
    std::string _clipboard;
};

}  // namespace platform
