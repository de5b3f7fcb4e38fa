// zindle (web): the game on a page's canvas. The page (index.html) lays the canvas over the
// whole phone screen; the frame loop runs on the browser's animation frames.
//
// Page address options: ?lang=en|zh-Hans|zh-Hant picks the language, ?seed=N seeds the
// random generator (tests and replays), ?mute=1 opens no audio.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ChineseAssets.h"
#include "engine/render/FrameCapture.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "locale/QorLanguage.h"
#include "platform/web/WebBackend.h"
#include "render/Renderer.h"
#include "startup/GameSession.h"

namespace {

// The Latin font first, then the few Chinese characters of the language names, then the
// whole Chinese font, which the page fetches only for Chinese (ChineseAssets).
constexpr const char* kLatinFont = ZINDLE_WEB_FONT_LATIN;
constexpr const char* kNamesFont = ZINDLE_WEB_FONT_NAMES;
constexpr const char* kChineseFont = ZINDLE_WEB_FONT_CJK;
constexpr const char* kChineseTexts = ZINDLE_WEB_CHINESE_TEXTS;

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

// The page beside the canvas (the bars left and right of a centred column) in the
// backdrop's colours, so that the backdrop runs on over the whole page: its vertical
// gradient, and its darkening towards the page's corners, laid out as the renderer lays
// them out over the page (Backdrop::Colour), as a CSS gradient multiplied by a grey one.
// clang-format off
EM_JS(void, zindle_paint_page, (const char* background), {
    document.body.style.background = UTF8ToString(background);
    document.body.style.backgroundBlendMode = "multiply";
});
// clang-format on

void PaintPage(const render::Backdrop& b) {
    const auto rgb = [](glm::vec3 c) {
        char text[64];
        std::snprintf(text, sizeof text, "rgb(%.2f,%.2f,%.2f)", double(c.r * 255.0f),
                      double(c.g * 255.0f), double(c.b * 255.0f));
        return std::string(text);
    };
    // The darkening depends on the distance from the middle in units of the page's half
    // sides, which a CSS ellipse reaching the farthest sides measures in percent. It is
    // flat to sqrt(0.3) and reaches the corners at sqrt(2).
    std::string css = "radial-gradient(farthest-side at 50% 50%";
    constexpr int kStops = 24;
    for (int i = 0; i <= kStops; ++i) {
        const float t = std::sqrt(0.3f) + (std::sqrt(2.0f) - std::sqrt(0.3f)) * float(i) / kStops;
        const float v = render::Backdrop::Vignette(glm::vec2(t, 0.0f));
        char stop[16];
        std::snprintf(stop, sizeof stop, " %.3f%%", double(t * 100.0f));
        css += "," + rgb(glm::vec3(v)) + stop;
    }
    css += "),linear-gradient(to bottom," + rgb(b.top) + "," + rgb(b.bottom) + ")";
    zindle_paint_page(css.c_str());
}

struct WebGame {
    explicit WebGame(platform::WebBackend::Settings settings) : backend(std::move(settings)) {}
    platform::WebBackend backend;
    std::unique_ptr<startup::GameSession> session;  // after the backend, whose pieces it uses
    render::Renderer renderer;
    ChineseAssets chinese{kChineseFont, kChineseTexts};
    long frames = 0;
    render::Backdrop painted;  // what the page beside the canvas was last painted with
};

WebGame* g_game = nullptr;

// One frame; false when the game has quit and the frames stop.
bool Frame() {
    WebGame& game = *g_game;
    if (eng::Platform::QuitRequested()) {
        zindle_page_status("ended", "", double(game.frames));
        return false;
    }
    // While the Chinese font and texts are on their way the game stands still on its last
    // frame, and the clock does not count the wait.
    if (game.chinese.Hold(game.renderer)) {
        game.backend.FrameSeconds();
        return true;
    }
    game.backend.PumpEvents();
    eng::World& world = game.session->World();
    world.Step(game.backend.FrameSeconds());
    if (game.chinese.Hold(game.renderer)) return true;  // this step turned Chinese on
    const glm::ivec2 size = game.backend.DrawableSize();
    game.renderer.SetPage(game.backend.Window().PageRect());
    game.renderer.Draw(world, size.x, size.y);
    if (const render::Backdrop& b = game.renderer.LastBackdrop();
        b.top != game.painted.top || b.bottom != game.painted.bottom) {
        PaintPage(b);
        game.painted = b;
    }
    if (++game.frames == 1) zindle_page_status("running", "", 1);
    return true;
}

// The frame loop on the browser's animation frames, in step with the display. A loop of
// the page's own rather than Emscripten's main loop, whose library (full screen, pointer
// lock, image and audio preloading) the game does not use.
// The one frame callback also feeds the audio worklet (WebAudio) after each frame, so that
// the sound the step started is mixed in this frame, and keeps the page's frame counter
// (its tests read it) from what the frame returns, a call out of the game the fewer.
// clang-format off
EM_JS(void, zindle_start_frames, (), {
    const frame = Module["_zindle_web_frame"];
    const step = function(now) {
        const frames = frame();
        if (frames < 0) return;
        if (frames > 0) window.zindleStatus.frames = frames;
        if (window.zindleAudio) window.zindleAudio.pump(now);
        requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
});
// clang-format on

void Fail(const std::string& reason) {
    eng::Log::Error("zindle: " + reason);
    zindle_page_status("failed", reason.c_str(), 0);
}

}  // namespace

// The frames drawn so far (0 while the first waits for the Chinese font), or -1 once the
// game has quit and the frames stop.
extern "C" EMSCRIPTEN_KEEPALIVE int zindle_web_frame() {
    return Frame() ? int(g_game->frames) : -1;
}

int main() {
    startup::GameSession::Options options;
    options.localServices = true;
    options.frameBlocks = true;
    if (const std::string seed = PageParameter("seed"); !seed.empty()) {
        char* end = nullptr;
        const long value = std::strtol(seed.c_str(), &end, 10);
        if (*end == '\0')
            options.seed = uint64_t(int(value));  // as a 32-bit seed, negative ones too
        else
            eng::Log::Warning("Ignoring the seed '" + seed + "': not a whole number");
    }
    if (const std::string lang = PageParameter("lang"); !lang.empty()) {
        if (auto language = QorLanguageHelpers::FromKey(lang))
            options.language = *language;
        else
            eng::Log::Warning("Unknown language '" + lang + "' (en, zh-Hans, zh-Hant)");
    }
    platform::WebBackend::Settings settings;
    settings.mute = PageParameter("mute") == "1";

    // Lives for as long as the page: the frame loop returns to the browser between frames.
    g_game = new WebGame(std::move(settings));
    WebGame& game = *g_game;
    game.session = std::make_unique<startup::GameSession>(game.backend, std::move(options));
    std::string error;
    if (!game.session->Start(error)) {
        Fail(error);
        return 1;
    }
    std::vector<std::string> fonts{kLatinFont, kNamesFont};
    if (game.chinese.Present()) {
        fonts.push_back(kChineseFont);
        game.chinese.MarkLoaded();
    }
    if (!game.renderer.Init(fonts, error)) {
        Fail("renderer: " + error);
        return 1;
    }
    // A frame then draws only what changed since the last.
    game.renderer.SetKeepsFrame(game.backend.Window().KeepsFrame());
    // The page makes no WebGL call of its own, so a frame starts from the state the last one
    // left (fewer calls through the glue, each of them a trip into the browser's WebGL).
    game.renderer.SetSoleGlUser(true);
    // A shared result is a picture of the screen as it stands.
    eng::FrameCapture::SetCapturer([]() -> std::optional<eng::ImageData> {
        WebGame& g = *g_game;
        if (!g.session) return std::nullopt;
        const glm::ivec2 size = g.backend.DrawableSize();
        g.renderer.Draw(g.session->World(), size.x, size.y);
        eng::ImageData image;
        image.width = size.x;
        image.height = size.y;
        image.rgba = g.renderer.ReadPixels(size.x, size.y);
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        return image;
    });
    // main returns; the runtime stays alive for the frames and the page's callbacks.
    zindle_start_frames();
    return 0;
}
