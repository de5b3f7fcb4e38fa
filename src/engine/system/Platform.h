#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/ImageData.h"
#include "engine/scene/Event.h"
#include "engine/system/RuntimePlatform.h"

namespace eng {

class Texture;

// Facts about, and services of, the platform the game runs on. The platform layer fills in
// the handlers at start-up; until then every service has a harmless default, so tests and the
// headless driver need set only what they check. All calls come from the main thread.
class Platform {
  public:
    // Headless until the platform layer says otherwise.
    static RuntimePlatform Current();
    static void SetCurrent(RuntimePlatform platform);
    static bool IsAndroidOrIOS();
    static bool IsEditor();  // MacEditor, WindowsEditor or LinuxEditor

    // The folder for files that outlive the process ("." until set).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // The folder of packaged resources: ZINDLE_ASSETS when set, else "assets", until set.
    static const std::string& ResourceFolder();
    static void SetResourceFolder(std::string path);

    // Asks the system to open an address. UrlOpened is raised for every address accepted,
    // then the opener runs; without an opener the request is only logged. An empty address or
    // one holding control characters is refused with a warning.
    static void OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
    static Event<const std::string&> UrlOpened;

    // Asks the application to end: sets QuitRequested (the frame loop stops on it) and calls
    // the quit handler if one is set.
    static void Quit();
    static bool QuitRequested();
    static void SetQuitHandler(std::function<void()> handler);

    // The system clipboard; an in-memory one until a backend is set (null functions restore
    // the in-memory one).
    static std::string ClipboardText();
    static void SetClipboardText(const std::string& text);
    static void SetClipboardBackend(std::function<std::string()> get,
                                    std::function<void(const std::string&)> set);

    // Image files (PNG, JPEG, ...) decoded to RGBA. None, with an error logged, when the file is
    // missing or not an image.
    static std::optional<ImageData> LoadImage(const std::string& path);
    static std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes);
    // A packaged image by its name without extension ("sharing_image"), looked up in the
    // resource folder as .png, then .jpg. Names that climb out of the folder are refused.
    static std::optional<ImageData> LoadResourceImage(const std::string& name);
    // PNG bytes of `width` x `height` RGBA pixels (top row first). Empty, with an error
    // logged, when the sizes do not match the pixel buffer.
    static std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<uint8_t>& rgba);
    static std::vector<uint8_t> EncodePNG(const ImageData& image) {
        return EncodePNG(image.width, image.height, image.rgba);
    }

    // The same for textures, whose rows run bottom to top: a packaged image as a texture
    // named after it (null, with an error logged, when it cannot be loaded), and the PNG of a
    // texture the right way up.
    static std::shared_ptr<Texture> LoadResourceTexture(const std::string& name);
    static std::vector<uint8_t> EncodePNG(const Texture& texture);

    // Back to the start-up defaults (tests).
    static void Reset();
};

}  // namespace eng
