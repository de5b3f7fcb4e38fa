#include "platform/web/WebShare.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/system/Log.h"
#include "engine/system/Platform.h"

namespace {

// Returns the way it went: 1 files, 2 text, 3 no share sheet (the caller copies the text). The
// share itself completes asynchronously; a refusal or a cancelled sheet is only reported to the
// console.
// clang-format off
EM_JS(int, zindle_share, (const char* text, const char* path), {
    const t = UTF8ToString(text);
    const p = UTF8ToString(path);
    const report = function(e) {
        if (e && e.name !== "AbortError") console.warn("Zindle: sharing failed: " + e);
    };
    if (navigator.share) {
        let files = null;
        if (p) {
            try {
                const bytes = FS.readFile(p);
                const name = p.substring(p.lastIndexOf("/") + 1) || "zindle.png";
                files = [new File([bytes], name, {type : "image/png"})];
            } catch (e) {
                files = null;
            }
        }
        if (files && navigator.canShare && navigator.canShare({files : files})) {
            navigator.share({text : t, files : files}).catch(report);
            return 1;
        }
        navigator.share({text : t}).catch(report);
        return 2;
    }
    return 3;
});
// clang-format on

std::string& Last() {
    static std::string method;
    return method;
}

}  // namespace

namespace platform {

void WebShare::Share(const std::string& text, const std::string& imagePath) {
    switch (zindle_share(text.c_str(), imagePath.c_str())) {
        case 1:
            Last() = "files";
            break;
        case 2:
            Last() = "text";
            break;
        default:
            Last() = "clipboard";
            eng::Platform::SetClipboardText(text);
            eng::Log::Message("This browser cannot share: the text is on the clipboard.");
            break;
    }
}

std::string WebShare::LastMethod() {
    return Last();
}

}  // namespace platform
