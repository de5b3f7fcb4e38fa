// The player as the platform layer sees them, for scripts: `focus out` / `focus in` (the
// player leaves the game and comes back, as a minimised window or a hidden page reports it).
#include "driver/DriverExtension.h"
#include "engine/system/Presence.h"

namespace headless {

ZINDLE_DRIVER_EXTENSION(player) {
    eng::Presence::SetAway(false);
    driver.OnEnd([] { eng::Presence::SetAway(false); });

    driver.RegisterCommand("focus", [](HeadlessDriver&, const Args& args) {
        if (args.size() != 1 || (args[0] != "out" && args[0] != "in"))
            return CommandResult::Fail("expected: focus out|in");
        eng::Presence::SetAway(args[0] == "out");
        return CommandResult::Ok();
    });
}

}  // namespace headless
