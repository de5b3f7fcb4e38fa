#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlWindow.h"
#include "render/Renderer.h"
#include "scene/GameScene.h"

int main(int argc, char** argv) {
    platform::WindowOptions wo;
    int frames = -1;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (a == "--shot" && i + 1 < argc) shot = argv[++i];
    }
    eng::Platform::SetCurrent(eng::RuntimePlatform::Desktop);
    platform::SdlWindow window;
    if (!window.Open(wo)) {
        std::fprintf(stderr, "zindle: %s\n", window.LastError().c_str());
        return 1;
    }
    platform::SdlAudio audio;
    audio.Open();
    render::Renderer renderer;
    std::string error;
    if (!renderer.Init(render::Renderer::DefaultFontPaths(), error)) {
        std::fprintf(stderr, "zindle: renderer: %s\n", error.c_str());
        return 1;
    }
    eng::World world;
    BuildGameScene(world);
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; frames < 0 || f < frames; ++f) {
        if (!window.Pump(world.input()) || eng::Platform::QuitRequested()) break;
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.Step(dt);
        glm::ivec2 size = window.DrawableSize();
        renderer.Draw(world, size.x, size.y);
        if (!shot.empty() && frames >= 0 && f == frames - 1) {
            auto px = renderer.ReadPixels(size.x, size.y);
            auto png = eng::Platform::EncodePNG(size.x, size.y, px);
            if (FILE* out = std::fopen(shot.c_str(), "wb")) {
                std::fwrite(png.data(), 1, png.size(), out);
                std::fclose(out);
            }
        }
        window.Swap();
    }
    return 0;
}
