// zindle (web): the game on a page's canvas. The page (index.html) lays the canvas over the
// whole phone screen; the frame loop runs on the browser's animation frames.
//
// Page address options: ?lang=en|zh-Hans|zh-Hant picks the language, ?seed=N seeds the
// random generator (tests and replays), ?mute=1 opens no audio.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "locale/QorLanguage.h"
#include "locale/QorSettings.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebShare.h"
#include "platform/web/WebStore.h"
#include "platform/web/WebWindow.h"
#include "render/Renderer.h"
#include "scene/GameScene.h"
#include "services/LocalServices.h"
#include "services/QorShare.h"

namespace {

// Where the build packs its files in the page's file system (see CMakeLists.txt).
constexpr const char* kResources = "/assets";
constexpr const char* kDataFolder = "/data";
// The Latin font first, then the Chinese one (a TrueType file or collection).
constexpr const char* kLatinFont = ZINDLE_WEB_FONT_LATIN;
constexpr const char* kChineseFont = ZINDLE_WEB_FONT_CJK;

// A page address parameter, or "" when absent; the result is a malloc'd string.
// clang-format off
EM_JS(char*, zindle_page_parameter, (const char* name), {
    let v = "";
    try {
        v = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    } catch (e) {
    }
    return allocateUTF8(v);
});
// clang-format on

std::string PageParameter(const char* name) {
    char* raw = zindle_page_parameter(name);
    std::string value = raw ? raw : "";
    std::free(raw);
    return value;
}

// Tells the page how the game is doing: "running" after the first frame, "ended" after the
// game quit, "failed" with a reason the page shows instead of the game.
// clang-format off
EM_JS(void, zindle_page_status, (const char* state, const char* detail, double frames), {
    const s = UTF8ToString(state), d = UTF8ToString(detail);
    window.zindleStatus = {state : s, detail : d, frames : frames, at : performance.now()};
    if (typeof Module["onZindleStatus"] === "function") Module["onZindleStatus"](s, d);
});
// clang-format on

struct WebGame {
    platform::WebWindow window;
    platform::WebInput input;
    platform::WebAudio audio;
    render::Renderer renderer;
    std::unique_ptr<eng::World> world;
    double lastFrameMs = 0;
    long frames = 0;
};

WebGame* g_game = nullptr;

void Frame() {
    WebGame& game = *g_game;
    if (eng::Platform::QuitRequested()) {
        emscripten_cancel_main_loop();
        zindle_page_status("ended", "", double(game.frames));
        return;
    }
    const double now = emscripten_get_now();
    const float dt = float((now - game.lastFrameMs) / 1000.0);  // the world clamps long gaps
    game.lastFrameMs = now;
    game.window.Update();
    game.input.BeginFrame();
    game.world->Step(dt);
    const glm::ivec2 size = game.window.DrawableSize();
    game.renderer.Draw(*game.world, size.x, size.y);
    if (++game.frames == 1) zindle_page_status("running", "", 1);
    // The page's frame counter (its tests read it).
    // clang-format off
    EM_ASM({ window.zindleStatus.frames = $0; }, double(game.frames));
    // clang-format on
}

void Fail(const std::string& reason) {
    eng::Log::Error("zindle: " + reason);
    zindle_page_status("failed", reason.c_str(), 0);
}

}  // namespace

int main() {
    eng::Platform::SetCurrent(eng::RuntimePlatform::Web);
    eng::Platform::SetResourceFolder(kResources);
    eng::Platform::SetPersistentDataPath(kDataFolder);
    if (const std::string seed = PageParameter("seed"); !seed.empty()) {
        char* end = nullptr;
        const long value = std::strtol(seed.c_str(), &end, 10);
        if (*end == '\0')
            eng::Random::Seed(int(value));
        else
            eng::Log::Warning("Ignoring the seed '" + seed + "': not a whole number");
    }

    // Lives for as long as the page: the frame loop returns to the browser between frames.
    g_game = new WebGame();
    WebGame& game = *g_game;
    if (!game.window.Open("#canvas")) {
        Fail(game.window.LastError());
        return 1;
    }
    std::string error;
    if (!game.renderer.Init({kLatinFont, kChineseFont}, error)) {
        Fail("renderer: " + error);
        return 1;
    }
    if (PageParameter("mute") != "1") game.audio.Open();

    eng::KeyValueStore::SetCurrent(platform::WebStore::Open());
    InstallLocalServices(kDataFolder);
    QorShare::ShareSheet() = [](const std::string& text, const std::string& imagePath) {
        platform::WebShare::Share(text, imagePath);
    };
    if (const std::string lang = PageParameter("lang"); !lang.empty()) {
        if (auto language = QorLanguageHelpers::FromKey(lang))
            QorSettings::SetLanguage(*language);
        else
            eng::Log::Warning("Unknown language '" + lang + "' (en, zh-Hans, zh-Hant)");
    }

    game.world = std::make_unique<eng::World>();
    BuildGameScene(*game.world);
    game.input.Attach(game.window, game.world->input());
    game.lastFrameMs = emscripten_get_now();
    // 0: the browser's animation frames, in step with the display. Not simulating an
    // infinite loop lets main return; the runtime stays alive for the callbacks.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
