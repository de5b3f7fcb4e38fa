#include "services/QorShare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/android/AndroidBridge.h"
#include "engine/render/FrameCapture.h"
#include "engine/system/ContextValue.h"
#include "engine/system/FilePath.h"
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

// Writes the bytes to `file` by way of a new file beside it, renamed into place: a reader
// never sees half a picture, and whatever was at the name (a link planted there, say) is
// replaced, never followed. Returns "" or why it failed.
std::string WriteReplacing(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());  // a name no one else has, made only by us
    if (fd < 0) return std::strerror(errno);
    ::fchmod(fd, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    std::string why = done == bytes.size() ? "" : std::strerror(errno ? errno : EIO);
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && ::rename(temp.c_str(), file.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) ::unlink(temp.c_str());
    return why;
}

// Full path of the picture, or "" after logging why it could not be written.
std::string WritePicture(const std::string& resource) {
    // The result as the player sees it where something draws; the packaged picture
    // elsewhere (the headless driver).
    auto image = eng::FrameCapture::Capture();
    if (!image || image->Empty()) image = eng::Platform::LoadResourceImage(resource);
    if (!image) return {};  // the platform has logged why
    const std::vector<uint8_t> png = eng::Platform::EncodePNG(*image);
    if (png.empty()) return {};
    const std::string& folder = eng::Platform::PersistentDataPath();
    eng::FilePath::CreateDirectories(folder);
    const std::string path =
        eng::FilePath::Absolute(eng::FilePath::Join(folder, QorShare::SHARE_FILE_NAME));
    if (std::string why = WriteReplacing(path, png); !why.empty()) {
        eng::Log::Error("Cannot write the shared picture to " + path + ": " + why);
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
