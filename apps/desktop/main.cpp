#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "DesktopOptions.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SqliteStore.h"
#include "engine/World.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlWindow.h"
#include "render/Renderer.h"
#include "scene/GameScene.h"

namespace {
constexpr const char* kStoreFile = "zindle.db";

// Removes the store and its journal files; says what it removed.
void ResetProgress(const std::string& dataDir) {
    namespace fs = std::filesystem;
    bool any = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path p = fs::path(dataDir) / (std::string(kStoreFile) + suffix);
        std::error_code ec;
        if (fs::remove(p, ec)) {
            std::printf("removed %s\n", p.string().c_str());
            any = true;
        } else if (ec) {
            std::fprintf(stderr, "zindle: cannot remove %s: %s\n", p.string().c_str(), ec.message().c_str());
        }
    }
    if (!any) std::printf("no stored progress in %s\n", dataDir.c_str());
}
}  // namespace

int main(int argc, char** argv) {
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

    eng::Platform::SetCurrent(eng::RuntimePlatform::Desktop);
    std::string dataDir = desktop::ResolveDataDir(*options, error);
    if (dataDir.empty()) {
        eng::Log::Warning("No data folder (" + error + "): progress is kept for this session only.");
    } else {
        eng::Platform::SetPersistentDataPath(dataDir);
        if (options->resetProgress) ResetProgress(dataDir);
        eng::KeyValueStore::SetCurrent(
            eng::SqliteStore::Open((std::filesystem::path(dataDir) / kStoreFile).string()));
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
    platform::SdlAudio audio;
    audio.Open();
    render::Renderer renderer;
    if (!renderer.Init(render::Renderer::DefaultFontPaths(), error)) {
        std::fprintf(stderr, "zindle: renderer: %s\n", error.c_str());
        return 1;
    }

    eng::World world;
    BuildGameScene(world);
    auto last = std::chrono::steady_clock::now();
    while (window.Pump(world.input()) && !eng::Platform::QuitRequested()) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.Step(dt);
        glm::ivec2 size = window.DrawableSize();
        renderer.Draw(world, size.x, size.y);
        window.Swap();
    }
    return 0;
}
