/*
 * Fetches the Chinese font through the page's JavaScript and holds frames back until the outcome
 * is known. Hold starts the fetch once and then polls g_arrived, which the exported callback sets
 * when the promise settles. The first call that sees a result moves the state to Loaded, whether
 * or not the font came.
 */
#include "ChineseFont.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include "engine/system/Log.h"
#include "locale/QorLanguage.h"
#include "locale/QorSettings.h"
#include "render/Renderer.h"

namespace {

// 0 while the fetch runs, 1 when the font is in the file system, -1 when it failed.
int g_arrived = 0;

// clang-format off
EM_JS(void, zindle_fetch_cjk, (const char* path), {
    const target = UTF8ToString(path);
    window.zindleFetchCjk().then(function(buffer) {
        FS.writeFile(target, new Uint8Array(buffer));
        Module["_zindle_web_font_arrived"](1);
    }).catch(function(e) {
        // An exception from the write to the file system lands here too, so Hold stops waiting in
        // that case as well.
        console.warn("Zindle: the Chinese font did not load (" + e + ")");
        Module["_zindle_web_font_arrived"](-1);
    });
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zindle_web_font_arrived(int result) {
    g_arrived = result;
}

bool ChineseFont::Present() const {
    struct stat info;
    return stat(_path.c_str(), &info) == 0 && info.st_size > 0;
}

bool ChineseFont::Hold(render::Renderer& renderer) {
    if (_state == State::Loaded) return false;
    if (!QorLanguageHelpers::UsesCJKFont(QorSettings::GetLanguage())) return false;
    if (_state == State::Absent) {
        _state = State::Requested;
        g_arrived = 0;
        zindle_fetch_cjk(_path.c_str());
    }
    if (g_arrived == 0) return true;
    // Set before AddFont, so a failed fetch or a rejected font is not tried again on later frames.
    _state = State::Loaded;
    std::string error;
    if (g_arrived < 0 || !renderer.AddFont(_path, error))
        eng::Log::Warning("The Chinese font is missing: Chinese text shows as boxes. " + error);
    return false;
}
