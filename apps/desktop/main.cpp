// zindle: the game in a desktop window. With --script it plays a driver script against the
// window instead of the mouse, then quits with the script's exit status.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DesktopOptions.h"
#include "FrameClock.h"
#include "Presenter.h"
#include "ScriptedRun.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "locale/QorSettings.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/store/SqliteStore.h"
#include "render/Renderer.h"
#include "scene/GameScene.h"
#include "services/LocalServices.h"

#ifndef ZINDLE_VERSION
#define ZINDLE_VERSION "0"
#endif

namespace {

// Removes the store and its journal files; says what it removed.
void ResetProgress(const std::string& dataDir) {
    namespace fs = std::filesystem;
    bool any = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path p = fs::path(dataDir) / (std::string(desktop::kStoreFile) + suffix);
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

// Packaged resources (translations) come from ZINDLE_ASSETS, else from the source tree the
// program was built from, else from ./assets.
void FindResources() {
    if (const char* env = std::getenv("ZINDLE_ASSETS"); env && *env) return;
#ifdef ZINDLE_ASSETS_DIR
    std::error_code ec;
    if (std::filesystem::is_directory(ZINDLE_ASSETS_DIR, ec))
        eng::Platform::SetResourceFolder(ZINDLE_ASSETS_DIR);
#endif
}

int RunInteractive(const desktop::DesktopOptions& options, platform::SdlWindow& window,
                   render::Renderer& renderer, const std::string& dataDir) {
    if (!dataDir.empty()) {
        eng::KeyValueStore::SetCurrent(eng::SqliteStore::Open(
            (std::filesystem::path(dataDir) / desktop::kStoreFile).string()));
        InstallLocalServices(dataDir);
    }
    if (auto language = desktop::LanguageOption(options)) QorSettings::SetLanguage(*language);

    eng::World world;
    BuildGameScene(world);
    desktop::FrameClock clock;
    desktop::Presenter presenter(window, renderer, options.stats);
    while (window.Pump(&world.input()) && !eng::Platform::QuitRequested()) {
        const float dt = clock.Next();
        presenter.BeforeStep();
        world.Step(dt);
        presenter.Present(world);
    }
    presenter.Report();
    return 0;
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

    eng::Platform::SetCurrent(eng::RuntimePlatform::Desktop);
    FindResources();
    std::string dataDir = desktop::ResolveDataDir(*options, error);
    if (dataDir.empty()) {
        eng::Log::Warning("No data folder (" + error +
                          "): progress is kept for this session only.");
    } else {
        eng::Platform::SetPersistentDataPath(dataDir);
        if (options->resetProgress) ResetProgress(dataDir);
    }
    if (options->seed) eng::Random::Seed(*options->seed);

    platform::WindowOptions wo;
    wo.width = options->width;
    wo.height = options->height;
    wo.fullscreen = options->fullscreen;
    wo.hidden = options->hidden;
    platform::SdlWindow window;
    if (!window.Open(wo)) {
        std::fprintf(stderr, "zindle: %s\n", window.LastError().c_str());
        return 1;
    }
    const double windowMs = desktop::MillisecondsSinceStart();
    platform::SdlAudio audio;
    if (!options->mute) audio.Open();
    render::Renderer renderer;
    if (!renderer.Init(render::Renderer::DefaultFontPaths(), error)) {
        std::fprintf(stderr, "zindle: renderer: %s\n", error.c_str());
        return 1;
    }

    if (options->stats)
        std::fprintf(stderr, "zindle stats: {\"window_ms\":%.1f,\"renderer_ms\":%.1f}\n", windowMs,
                     desktop::MillisecondsSinceStart());
    if (!options->script.empty()) return desktop::RunScripted(*options, window, renderer, dataDir);
    return RunInteractive(*options, window, renderer, dataDir);
}
