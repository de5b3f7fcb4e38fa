/*
 * Keeps what the game knows of its host (platform, folders, quit flag, URL opener, clipboard) in
 * one State per context, which the setters fill and the other calls consult. Images follow a path
 * of their own: a resource name is checked, joined to the resource folder, decoded by stb into
 * RGBA with the top row first, and flipped when it becomes a texture. Encoding a texture flips the
 * rows back before they reach the PNG writer. Failures are logged and come back as an empty
 * optional, a null pointer or an empty vector.
 */
#include "engine/system/Platform.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/system/ContextValue.h"
#include "engine/system/FilePath.h"
#include "engine/system/Log.h"

namespace eng {

// Kept outside State, so replacing the State does not drop its listeners; Reset has to clear them
// separately.
Event<const std::string&> Platform::UrlOpened;

namespace {

// A variable that is set but empty counts as unset. This runs each time a State is built, so a
// changed variable takes effect at the next Reset or in a new context.
std::string DefaultResourceFolder() {
    const char* env = std::getenv("ZINDLE_ASSETS");
    return env && *env ? env : "assets";
}

struct State {
    RuntimePlatform current = RuntimePlatform::Headless;
    std::string dataPath = ".";
    std::string resourceFolder = DefaultResourceFolder();
    std::function<void(const std::string&)> urlOpener;
    std::function<void()> quitHandler;
    bool quitRequested = false;
    std::string clipboard;
    std::function<std::string()> clipboardGet;
    std::function<void(const std::string&)> clipboardSet;
};

// In the current context: a game session starts from these defaults.
ContextValue<State> g_state;

State& S() {
    return g_state.Get();
}

bool HasControlCharacters(const std::string& text) {
    // Read as unsigned so that bytes of UTF-8 text pass: 0xC3 as a signed char would be -61, below
    // 0x20, and be refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Resource names are relative, forward-slash paths that stay inside the resource folder.
bool IsSafeResourceName(const std::string& name) {
    if (name.empty() || name.front() == '/' || HasControlCharacters(name)) return false;
    if (name.find('\\') != std::string::npos || name.find(':') != std::string::npos) return false;
    // Checks the name part by part: "ui/../x" yields "ui", then "..", and is refused, while "a..b"
    // is a single harmless part. The <= lets an empty last part be visited, where substr at the
    // very end is still valid; after the last part `at` is size + 1 and the loop ends.
    for (size_t at = 0; at <= name.size();) {
        size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        const std::string_view part = std::string_view(name).substr(at, end - at);
        if (part == ".." || part == ".") return false;
        at = end + 1;
    }
    return true;
}

// Takes ownership of the stb buffer, which must hold four channels per pixel: the bytes are copied
// out and the buffer is freed here. A null buffer becomes an empty optional, and the caller logs
// the reason.
std::optional<ImageData> FromStb(unsigned char* pixels, int w, int h) {
    if (!pixels) return std::nullopt;
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return image;
}

// Top-to-bottom rows to bottom-to-top and back.
std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& rgba, int width, int height) {
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> out(rgba.size());
    // Row y lands in row height - 1 - y: with three rows, 0 and 2 change places and 1 stays. The
    // buffer must hold width * height * 4 bytes, since the copy does not check it.
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + std::ptrdiff_t(row * y), row,
                    out.begin() + std::ptrdiff_t(row * (height - 1 - y)));
    return out;
}

std::string FailureReason() {
    // The reason may be null, and a std::string must not be built from a null pointer.
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}

}  // namespace

RuntimePlatform Platform::Current() {
    return S().current;
}
void Platform::SetCurrent(RuntimePlatform platform) {
    S().current = platform;
}

bool Platform::IsAndroidOrIOS() {
    return S().current == RuntimePlatform::Android || S().current == RuntimePlatform::IOS;
}

bool Platform::IsEditor() {
    const auto p = S().current;
    return p == RuntimePlatform::MacEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::LinuxEditor;
}

const std::string& Platform::PersistentDataPath() {
    return S().dataPath;
}
void Platform::SetPersistentDataPath(std::string path) {
    S().dataPath = std::move(path);
}

const std::string& Platform::ResourceFolder() {
    return S().resourceFolder;
}
void Platform::SetResourceFolder(std::string path) {
    S().resourceFolder = std::move(path);
}

void Platform::OpenURL(const std::string& url) {
    // Checked before the event is raised, so listeners never see a refused address.
    if (url.empty() || HasControlCharacters(url)) {
        Log::Warning("OpenURL: refused an empty address or one with control characters");
        return;
    }
    UrlOpened.Invoke(url);
    // The opener is looked up after the listeners have run, so one that a listener has just set is
    // already used.
    if (S().urlOpener)
        S().urlOpener(url);
    else
        Log::Message("OpenURL: no opener is set; not opening " + url);
}

void Platform::SetUrlOpener(std::function<void(const std::string&)> opener) {
    S().urlOpener = std::move(opener);
}

void Platform::Quit() {
    // Set before the handler runs, so a handler that asks QuitRequested gets true. The flag then
    // stays set until the State is replaced.
    S().quitRequested = true;
    if (S().quitHandler) S().quitHandler();
}

bool Platform::QuitRequested() {
    return S().quitRequested;
}

void Platform::SetQuitHandler(std::function<void()> handler) {
    S().quitHandler = std::move(handler);
}

std::string Platform::ClipboardText() {
    return S().clipboardGet ? S().clipboardGet() : S().clipboard;
}

// With a backend in place the in-memory text is left alone, so it shows up again unchanged once
// the backend is removed.
void Platform::SetClipboardText(const std::string& text) {
    if (S().clipboardSet)
        S().clipboardSet(text);
    else
        S().clipboard = text;
}

void Platform::SetClipboardBackend(std::function<std::string()> get,
                                   std::function<void(const std::string&)> set) {
    // Both functions or neither: with only one of them, reads and writes would go to different
    // clipboards.
    if (get && set) {
        S().clipboardGet = std::move(get);
        S().clipboardSet = std::move(set);
    } else {
        S().clipboardGet = nullptr;
        S().clipboardSet = nullptr;
    }
}

std::optional<ImageData> Platform::LoadImage(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds; `channels` receives the file's
    // own count and is not used.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    auto image = FromStb(pixels, w, h);
    if (!image) Log::Error("Cannot load image " + path + ": " + FailureReason());
    return image;
}

std::optional<ImageData> Platform::DecodeImage(const std::vector<uint8_t>& bytes) {
    // stb takes the length as an int, so a larger buffer must be stopped before the cast below.
    if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) {
        Log::Error("Cannot decode image: no data or too much data");
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    auto image = FromStb(pixels, w, h);
    if (!image) Log::Error(std::string("Cannot decode image: ") + FailureReason());
    return image;
}

std::optional<ImageData> Platform::LoadResourceImage(const std::string& name) {
    if (!IsSafeResourceName(name)) {
        Log::Error("Refused resource name \"" + name + "\": not a plain relative name");
        return std::nullopt;
    }
    // The first file that exists decides the result: a .png that fails to decode returns nothing,
    // even if a .jpg of the same name lies beside it.
    for (const char* ext : {".png", ".jpg"}) {
        const std::string file = FilePath::Join(S().resourceFolder, name + ext);
        if (FilePath::IsRegularFile(file)) return LoadImage(file);
    }
    Log::Error("No image resource \"" + name + "\" in " + S().resourceFolder);
    return std::nullopt;
}

std::vector<uint8_t> Platform::EncodePNG(int width, int height, const std::vector<uint8_t>& rgba) {
    // Rows are passed to the encoder as an int stride, so bound the width as well.
    const bool sane = width > 0 && height > 0 && width <= std::numeric_limits<int>::max() / 4 &&
                      size_t(width) * size_t(height) * 4 == rgba.size();
    // A 2x2 picture must come with exactly 16 bytes. The greatest width accepted is 536870911, for
    // which width * 4 still fits an int.
    if (!sane) {
        Log::Error("EncodePNG: " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels do not match " + std::to_string(rgba.size()) + " bytes of RGBA");
        return {};
    }
    std::vector<uint8_t> out;
    // The encoder takes a plain function pointer, so the lambda captures nothing and reaches `out`
    // through the context argument. It appends because the output may arrive in several pieces.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(
            static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4)) {
        Log::Error("EncodePNG: the encoder failed");
        return {};
    }
    return out;
}

std::shared_ptr<Texture> Platform::LoadResourceTexture(const std::string& name) {
    auto image = LoadResourceImage(name);
    if (!image) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    // Decoded rows run top to bottom and texture rows bottom to top, hence the flip.
    texture->SetPixels(image->width, image->height,
                       FlipRows(image->rgba, image->width, image->height));
    return texture;
}

std::vector<uint8_t> Platform::EncodePNG(const Texture& texture) {
    const auto& pixels = texture.Pixels();
    // Tested before flipping, because FlipRows would run past the end of a buffer that is too
    // short.
    if (pixels.size() != size_t(texture.Width()) * size_t(texture.Height()) * 4)
        return EncodePNG(texture.Width(), texture.Height(), pixels);  // logs the mismatch
    return EncodePNG(texture.Width(), texture.Height(),
                     FlipRows(pixels, texture.Width(), texture.Height()));
}

void Platform::Reset() {
    // Replaces only the current context's State, dropping all its handlers and reading
    // ZINDLE_ASSETS again.
    S() = State{};
    UrlOpened.Clear();
}

}  // namespace eng
