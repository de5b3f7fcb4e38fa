#include "services/QorShare.h"

#include <filesystem>
#include <fstream>

#include "engine/android/AndroidBridge.h"
#include "engine/system/ContextValue.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"

namespace {
eng::ContextValue<QorShare::ShareSheetFn> g_shareSheet;
}  // namespace

QorShare::ShareSheetFn& QorShare::ShareSheet() {
    return g_shareSheet.Get();
}
eng::Event<const std::string&, const std::string&> QorShare::Shared;

bool QorShare::ShareSupported() {
    using P = eng::RuntimePlatform;
    switch (eng::Platform::Current()) {
        case P::Android:
        case P::IOS:
        case P::MacEditor:
        case P::Desktop:
        case P::Web:
        case P::Headless:
            return true;
        default:
            return false;
    }
}

namespace {

// Full path of the picture, or "" after logging why it could not be written.
std::string WritePicture(const std::string& resource) {
    auto image = eng::Platform::LoadResourceImage(resource);
    if (!image) return {};  // the platform has logged why
    const std::vector<uint8_t> png = eng::Platform::EncodePNG(*image);
    if (png.empty()) return {};
    std::error_code ec;
    std::filesystem::path folder(eng::Platform::PersistentDataPath());
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file =
        std::filesystem::absolute(folder / QorShare::SHARE_FILE_NAME, ec);
    const std::string path = file.string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) {
        eng::Log::Error("Cannot write the shared picture to " + path);
        return {};
    }
    return path;
}

void ShareOnAndroid(const std::string& message, const std::string& path) {
    auto& bridge = eng::AndroidBridge::Current();
    const char* intentClass = "android.content.Intent";
    eng::JavaValue intent = bridge.New(intentClass);
    bridge.Call(intent, "setAction", {bridge.GetStatic(intentClass, "ACTION_SEND")});
    eng::JavaValue uri = bridge.CallStatic("android.net.Uri", "parse", {path});
    bridge.Call(intent, "putExtra", {bridge.GetStatic(intentClass, "EXTRA_STREAM"), uri});
    bridge.Call(intent, "putExtra", {bridge.GetStatic(intentClass, "EXTRA_TEXT"), message});
    bridge.Call(intent, "setType", {std::string("image/*")});
    eng::JavaValue activity = bridge.CurrentActivity();
    bridge.Call(activity, "startActivity", {intent});
}

}  // namespace

void QorShare::Share(const std::string& message, const std::string& resourcePathWithoutExtension) {
    const std::string path = WritePicture(resourcePathWithoutExtension);
    if (path.empty()) return;
    const auto platform = eng::Platform::Current();
    if (platform == eng::RuntimePlatform::Android) {
        ShareOnAndroid(message, path);
    } else if (!ShareSupported()) {
        return;
    } else if (platform == eng::RuntimePlatform::Web && ShareSheet()) {
        ShareSheet()(message, path);
    } else {
        eng::Platform::SetClipboardText(message);
    }
    Shared.Invoke(message, path);
}
