#include "ChineseAssets.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include "engine/system/Log.h"
#include "locale/QorLanguage.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"
#include "render/Renderer.h"

namespace {

// 0 while the fetches run, then 1 when the font is in the file system, -1 when it failed.
int g_arrived = 0;

// Both fetches at once; the texts are much the smaller, so they add no wait to the font's.
// clang-format off
EM_JS(void, zindle_fetch_chinese, (const char* fontPath, const char* textsPath), {
    const font = UTF8ToString(fontPath);
    const texts = UTF8ToString(textsPath);
    const textsIn = window.zindleFetchChineseTexts().then(function(buffer) {
        FS.writeFile(texts, new Uint8Array(buffer));
    }).catch(function(e) {
        console.warn("Zindle: the Chinese texts did not load (" + e + ")");
    });
    const fontIn = window.zindleFetchCjk().then(function(buffer) {
        FS.writeFile(font, new Uint8Array(buffer));
        return 1;
    }).catch(function(e) {
        console.warn("Zindle: the Chinese font did not load (" + e + ")");
        return -1;
    });
    Promise.all([fontIn, textsIn]).then(function(results) {
        Module["_zindle_web_font_arrived"](results[0]);
    });
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zindle_web_font_arrived(int result) {
    g_arrived = result;
}

bool ChineseAssets::Present() const {
    struct stat info;
    return stat(_fontPath.c_str(), &info) == 0 && info.st_size > 0;
}

void ChineseAssets::AddTexts() {
    const std::shared_ptr<QorLocalizationAsset> table = QorUmbrella::MainLocalizationAsset();
    if (!table || table == _extended.lock()) return;
    _extended = table;
    // Logs what is wrong with the file, or that it is missing.
    if (auto texts = QorLocalizationAsset::LoadFromFile(_textsPath))
        table->AddTranslations(std::move(*texts));
    else
        eng::Log::Warning("Chinese screens show their English texts.");
}

bool ChineseAssets::Hold(render::Renderer& renderer) {
    if (_state == State::Loaded) {
        AddTexts();
        return false;
    }
    if (!QorLanguageHelpers::UsesCJKFont(QorSettings::GetLanguage())) return false;
    if (_state == State::Absent) {
        _state = State::Requested;
        g_arrived = 0;
        zindle_fetch_chinese(_fontPath.c_str(), _textsPath.c_str());
    }
    if (g_arrived == 0) return true;
    _state = State::Loaded;
    std::string error;
    if (g_arrived < 0 || !renderer.AddFont(_fontPath, error))
        eng::Log::Warning("The Chinese font is missing: Chinese text shows as boxes. " + error);
    AddTexts();
    return false;
}
