// zindle: the game in a desktop window. With --script it plays a driver script against the
// window instead of the mouse, then quits with the script's exit status.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "DesktopOptions.h"
#include "FrameStats.h"
#include "Presenter.h"
#include "ScriptedRun.h"
#include "StartupMarks.h"
#include "engine/render/FrameCapture.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "render/Renderer.h"
#include "startup/GameSession.h"

#ifndef ZINDLE_VERSION
#define ZINDLE_VERSION "0"
#endif

namespace {

// Removes the store and its journal files; says what it removed.
void ResetProgress(const std::string& dataDir) {
    namespace fs = std::filesystem;
    bool any = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path p =
            fs::path(dataDir) / (std::string(platform::DesktopBackend::kStoreFile) + suffix);
        std::error_code ec;
        if (fs::remove(p, ec)) {
            std::printf("removed %s\n", p.string().c_str());
            any = true;
        } else if (ec) {
            std::fprintf(stderr, "zindle: cannot remove %s: %s\n", p.string().c_str(),
                         ec.message().c_str());
        }
    }
    if (!any) std::printf("no stored progress in %s\n", dataDir.c_str());
}

// Packaged resources (translations) come from ZINDLE_ASSETS, else from where an install put
// them next to the program (ZINDLE_INSTALLED_ASSETS, relative to the program's folder), else
// from the source tree the program was built from, else from ./assets. "" leaves the choice
// to the runtime.
std::string ResourceFolder() {
    if (const char* env = std::getenv("ZINDLE_ASSETS"); env && *env) return "";
    std::error_code ec;
#ifdef ZINDLE_INSTALLED_ASSETS
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = (program.parent_path() / ZINDLE_INSTALLED_ASSETS).lexically_normal();
        if (std::filesystem::is_regular_file(installed / "translations.json", ec))
            return installed.string();
    }
#endif
#ifdef ZINDLE_ASSETS_DIR
    if (std::filesystem::is_directory(ZINDLE_ASSETS_DIR, ec)) return ZINDLE_ASSETS_DIR;
#endif
    return "";
}

// The fonts are read on a thread of their own while the window opens (they need no GL):
// the reasons of those refused, and when they were ready.
using FontLoad = std::future<std::pair<std::vector<std::string>, double>>;
FontLoad LoadFontsAside(render::Renderer& renderer) {
    return std::async(std::launch::async, [&renderer] {
        auto refused = renderer.LoadFonts(render::Renderer::DefaultFontPaths());
        return std::pair(std::move(refused), desktop::MillisecondsSinceStart());
    });
}

// Waits for the fonts and logs those refused, once the window is open, where the renderer's
// start logged them before; returns when they were ready.
double FinishFonts(render::Renderer& renderer, FontLoad& load) {
    auto [refused, readyMs] = load.get();
    renderer.ReportFonts(refused);
    return readyMs;
}

// Builds the renderer's programs on the window's GL context while `start` runs on another
// thread (the game's own start: the store and the scene, which touch no GL); says why when
// the renderer cannot start.
bool InitRendererBeside(render::Renderer& renderer, const std::function<void()>& start,
                        desktop::StartupMarks& marks) {
    auto started = std::async(std::launch::async, [&start, &marks] {
        start();
        marks.session = desktop::MillisecondsSinceStart();
    });
    std::string error;
    const bool ok = renderer.Init(error);
    marks.renderer = desktop::MillisecondsSinceStart();
    started.get();
    if (!ok) std::fprintf(stderr, "zindle: renderer: %s\n", error.c_str());
    return ok;
}

void ReportStartup(const desktop::DesktopOptions& options, const desktop::StartupMarks& marks) {
    if (options.stats) std::fprintf(stderr, "zindle stats: {%s}\n", marks.Json().c_str());
}

int RunInteractive(const desktop::DesktopOptions& options, platform::DesktopBackend& backend) {
    startup::GameSession::Options o;
    o.seed = options.seed;
    o.language = desktop::LanguageOption(options);
    o.localServices = true;
    o.frameBlocks = true;
    startup::GameSession game(backend, std::move(o));
    render::Renderer renderer;
    desktop::StartupMarks marks;
    FontLoad fonts = LoadFontsAside(renderer);
    std::string error;
    if (!game.OpenDevices(error)) {
        std::fprintf(stderr, "zindle: %s\n", error.c_str());
        return 1;
    }
    marks.window = desktop::MillisecondsSinceStart();
    marks.fonts = FinishFonts(renderer, fonts);
    bool started = false;
    if (!InitRendererBeside(
            renderer, [&] { started = game.Start(error); }, marks))
        return 1;
    if (!started) {
        std::fprintf(stderr, "zindle: %s\n", error.c_str());
        return 1;
    }
    ReportStartup(options, marks);

    eng::World& world = game.World();
    desktop::Presenter presenter(backend.Window(), renderer, options.stats);
    // A shared result is a picture of the screen as it stands.
    eng::FrameCapture::SetCapturer([&] { return std::optional(presenter.Capture(world)); });
    while (backend.PumpEvents() && !eng::Platform::QuitRequested()) {
        const float dt = backend.FrameSeconds();
        presenter.BeforeStep();
        world.Step(dt);
        presenter.Present(world);
    }
    eng::FrameCapture::SetCapturer(nullptr);
    presenter.Report();
    return 0;
}

// A script drives the game through the headless driver, whose game session is the one the
// window shows; the window here is only its surface (and sound).
int RunScript(const desktop::DesktopOptions& options, platform::DesktopBackend& backend) {
    render::Renderer renderer;
    desktop::StartupMarks marks;
    FontLoad fonts = LoadFontsAside(renderer);
    std::string error;
    if (!backend.OpenWindow(error)) {
        std::fprintf(stderr, "zindle: %s\n", error.c_str());
        return 1;
    }
    marks.window = desktop::MillisecondsSinceStart();
    marks.fonts = FinishFonts(renderer, fonts);
    return desktop::RunScripted(options, backend, renderer,
                                [&](const std::function<void()>& start) {
                                    const bool ok = InitRendererBeside(renderer, start, marks);
                                    if (ok) ReportStartup(options, marks);
                                    return ok;
                                });
}

}  // namespace

int main(int argc, char** argv) {
    desktop::MarkProcessStart();
    std::string error;
    auto options = desktop::ParseDesktopOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "zindle: %s\n%s", error.c_str(), desktop::DesktopUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(desktop::DesktopUsage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("zindle %s\n", ZINDLE_VERSION);
        return 0;
    }

    if (!options->script.empty() && !std::ifstream(options->script, std::ios::binary)) {
        std::fprintf(stderr, "zindle: cannot read the script '%s'\n", options->script.c_str());
        return 2;
    }

    std::string dataDir = desktop::ResolveDataDir(*options, error);
    if (dataDir.empty())
        eng::Log::Warning("No data folder (" + error +
                          "): progress is kept for this session only.");
    else if (options->resetProgress)
        ResetProgress(dataDir);

    platform::DesktopBackend::Settings settings;
    settings.window.width = options->width;
    settings.window.height = options->height;
    settings.window.fullscreen = options->fullscreen;
    settings.window.hidden = options->hidden;
    settings.resourceFolder = ResourceFolder();
    settings.dataFolder = dataDir;
    settings.mute = options->mute;
    settings.keepSize = !options->sizeGiven;
    settings.keepMode = !options->modeGiven;
    platform::DesktopBackend backend(std::move(settings));
    if (!options->script.empty()) return RunScript(*options, backend);
    return RunInteractive(*options, backend);
}
