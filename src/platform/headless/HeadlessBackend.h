#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Rect.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/ScriptedInput.h"

namespace platform {

// The backend without any system: a closed box for the scripted driver and the template a
// port starts from (every function of the contract, each without a device). The screen is
// a fixed size, input comes from a script, the clock is a fixed step, sounds and addresses
// are only announced (the driver traces them), the clipboard is in memory, and the store is
// in memory or in an SQLite file. Files the game keeps beside its progress go next to the
// store file or, with the store in memory, into a folder of this backend's own that goes
// when it does, so a run leaves nothing behind in the folder it was started from.
class HeadlessBackend : public PlatformBackend {
  public:
    struct Settings {
        eng::RuntimePlatform platform = eng::RuntimePlatform::Headless;
        int screenWidth = 1080;
        int screenHeight = 1920;
        std::optional<eng::Rect> safeArea;  // none: the whole screen
        float frameSeconds = 1.0f / 60.0f;
        std::string storePath;       // empty: a fresh store in memory
        std::string resourceFolder;  // empty: the runtime's default
    };

    explicit HeadlessBackend(Settings settings);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    const Settings& GetSettings() const { return _settings; }
    ScriptedInput& Input() { return _input; }

    eng::RuntimePlatform Platform() const override { return _settings.platform; }
    std::string ResourceFolder() const override { return _settings.resourceFolder; }
    std::string DataFolder() const override { return _dataFolder; }

    bool OpenWindow(std::string& error) override;
    glm::ivec2 DrawableSize() const override;
    void Present() override {}

    void AttachInput(eng::Input& input) override { _input.Attach(input); }
    bool PumpEvents() override { return true; }

    bool OpenAudio() override { return false; }

    float FrameSeconds() override { return _settings.frameSeconds; }

    std::shared_ptr<eng::KeyValueStore> OpenStore() override;

    bool HasShareSheet() const override { return false; }
    void Share(const std::string&, const std::string&) override {}

    bool HasVibrator() const override { return false; }
    void Vibrate(const std::vector<int>&) override {}

    void OpenUrl(const std::string&) override {}

    std::string ClipboardText() override { return _clipboard; }
    void SetClipboardText(const std::string& text) override { _clipboard = text; }

    void Quit() override {}

  private:
    Settings _settings;
    ScriptedInput _input;
    std::string _dataFolder;
    bool _ownFolder = false;  // the data folder is this backend's and goes with it
    std::string _clipboard;
};

}  // namespace platform
