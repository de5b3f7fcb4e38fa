#include "ScriptedRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Presenter.h"
#include "core/Cube.h"
#include "core/GameCore.h"
#include "driver/HeadlessDriver.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Input.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "locale/QorSettings.h"
#include "platform/desktop/DesktopBackend.h"

namespace desktop {
namespace {

// Adds to every cube of a `state` record whether a tap at its screen point reaches it
// (no other cube in front of it), so that a script writer, or a test that plays a level
// through the window, can tell which cubes can be turned without turning the block.
void AddReachable(headless::HeadlessDriver& d, headless::TraceWriter::Json& state) {
    auto cubes = state.find("cubes");
    auto* core = d.World().FindComponent<GameCore>(true);
    eng::Camera* camera = eng::Camera::Main();
    if (cubes == state.end() || !cubes->is_array() || !core || !camera) return;
    for (auto& c : *cubes) {
        bool reachable = false;
        const auto screen = c.find("screen");
        if (screen != c.end() && screen->is_array() && screen->size() == 2) {
            const glm::vec2 p((*screen)[0].get<float>(), (*screen)[1].get<float>());
            const auto hit = eng::Physics::Raycast(camera->ScreenPointToRay(p),
                                                   eng::Physics::kInfinity, core->Mask);
            const Cube* cube = hit && hit->node ? hit->node->GetComponent<Cube>() : nullptr;
            reachable = cube && cube->Index.x == c.value("x", -1) &&
                        cube->Index.y == c.value("y", -1) && cube->Index.z == c.value("z", -1);
        }
        c["reachable"] = reachable;
    }
}

}  // namespace

int RunScripted(const DesktopOptions& options, platform::DesktopBackend& backend,
                render::Renderer& renderer,
                const std::function<bool(const std::function<void()>& start)>& initRenderer) {
    // Script and trace are plain files, opened as given: nothing in them is interpreted.
    std::ifstream script(options.script, std::ios::in | std::ios::binary);
    if (!script) {
        std::fprintf(stderr, "zindle: cannot read the script '%s'\n", options.script.c_str());
        return 2;
    }
    std::ofstream traceFile;
    std::ostream* trace = &std::cout;
    if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!traceFile) {
            std::fprintf(stderr, "zindle: cannot write the trace '%s'\n", options.trace.c_str());
            return 2;
        }
        trace = &traceFile;
    }

    headless::DriverOptions d;
    d.script = options.script;
    d.tracePath = options.trace;
    d.seed = options.seed;
    d.platform = "Desktop";
    d.frameBlocks = true;
    const glm::ivec2 size = backend.DrawableSize();
    d.screenWidth = size.x;
    d.screenHeight = size.y;
    d.resourceFolder = backend.ResourceFolder();
    d.storePath = backend.StorePath();

    // Log lines are records in the trace.
    eng::Log::SetEcho(false);
    // The driver's game session (and its runtime context) starts here; the sound output
    // opened now plays that game's sounds.
    headless::HeadlessDriver driver(d, *trace);
    backend.OpenAudio();
    platform::SdlWindow& window = backend.Window();
    Presenter presenter(window, renderer, options.stats);
    if (!initRenderer([&driver] { driver.Start(); })) return 1;
    if (auto language = LanguageOption(options)) QorSettings::SetLanguage(*language);

    driver.AddStateFields(AddReachable);
    eng::FrameCapture::SetCapturer(
        [&] { return std::optional(presenter.Capture(driver.World())); });
    driver.OnEnd([] { eng::FrameCapture::SetCapturer(nullptr); });
    driver.RegisterCommand(
        "screenshot", [&](headless::HeadlessDriver& dr, const headless::Args& a) {
            if (a.size() != 1) return headless::CommandResult::Fail("expected: screenshot FILE");
            std::string error;
            const bool ok = presenter.Screenshot(dr.World(), a[0], error);
            presenter.BeforeStep();
            return ok ? headless::CommandResult::Ok() : headless::CommandResult::Fail(error);
        });
    driver.OnFrame([&] {
        // The script is the only input: the window's own events are applied (resizes, full
        // screen) but its pointer is not.
        if (!backend.PumpEvents()) driver.RequestStop("the window was closed");
        // A script's F11 or Alt+Enter toggles full screen, as the keyboard's does.
        for (const eng::KeyPress& k : driver.World().input().KeyPresses())
            if (k.key == eng::Key::F11 || (k.alt && k.key == eng::Key::Enter))
                backend.Window().SetFullscreen(!backend.Window().Fullscreen());
        if (eng::Platform::QuitRequested()) driver.RequestStop("the game quit");
        presenter.Present(driver.World());
        presenter.BeforeStep();
    });
    presenter.BeforeStep();
    const int status = driver.RunScript(script);
    presenter.Report();
    return status;
}

}  // namespace desktop
