// The player's attention, for scripts: `focus out` / `focus in` (the player leaves the game
// and comes back, as a minimised window or a hidden page reports it), and the `focus` field
// of `state`: what keyboard or controller focus rests on (`key` and `pad`, which move it, are
// with the other input commands).
#include <optional>
#include <string>

#include "core/Cube.h"
#include "driver/DriverExtension.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Presence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "ui/UIFocusNavigator.h"

namespace headless {
namespace {

// A node's path below its root canvas, as `click PATH` takes it.
std::string PathBelowCanvas(const eng::Node* n) {
    std::string path;
    for (; n; n = n->Parent()) {
        if (auto* canvas = n->GetComponent<eng::Canvas>(); canvas && canvas->IsRootCanvas()) break;
        path = path.empty() ? n->name : n->name + "/" + path;
    }
    return path;
}

}  // namespace

ZINDLE_DRIVER_EXTENSION(player) {
    eng::Presence::SetAway(false);
    driver.OnEnd([] { eng::Presence::SetAway(false); });

    driver.RegisterCommand("focus", [](HeadlessDriver&, const Args& args) {
        if (args.size() != 1 || (args[0] != "out" && args[0] != "in"))
            return CommandResult::Fail("expected: focus out|in");
        eng::Presence::SetAway(args[0] == "out");
        return CommandResult::Ok();
    });

    driver.AddStateFields([](HeadlessDriver& d, TraceWriter::Json& state) {
        const auto* navigator = d.World().FindComponent<UIFocusNavigator>(true);
        const auto focus = navigator ? navigator->CurrentFocus() : UIFocusNavigator::Focus{};
        if (focus.button) {
            state["focus"] = {{"button", PathBelowCanvas(focus.button->node())},
                              {"shown", focus.shown}};
        } else if (focus.cube) {
            const QorInt3& i = focus.cube->Index;
            state["focus"] = {{"cube", {i.x, i.y, i.z}}, {"shown", focus.shown}};
        } else {
            state["focus"] = nullptr;
        }
    });
}

}  // namespace headless
