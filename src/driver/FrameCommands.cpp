// The driver's clock and its window on the game: `frames N` and `seconds S` run frames,
// `state` writes a state record (its fields come from every extension's providers).
#include <cmath>
#include <string>

#include "driver/CommandArgs.h"
#include "driver/DriverExtension.h"
#include "engine/scene/World.h"

namespace headless {

ZINDLE_DRIVER_EXTENSION(frames) {
    driver.RegisterCommand("frames", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("frames N", a, 1); !r.ok()) return r;
        auto n = ScriptParser::ToInteger(a[0]);
        if (!n || *n < 0 || *n > HeadlessDriver::kMaxFrames)
            return CommandResult::Fail("expected a whole number of frames from 0 to " +
                                       std::to_string(HeadlessDriver::kMaxFrames) + ", got '" +
                                       a[0] + "'");
        d.RunFrames(*n);
        return CommandResult::Ok();
    });

    driver.RegisterCommand("seconds", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("seconds S", a, 1); !r.ok()) return r;
        auto s = ScriptParser::ToNumber(a[0]);
        if (!s || !(*s >= 0 && *s <= HeadlessDriver::kMaxSeconds))
            return CommandResult::Fail("expected a number of seconds from 0 to " +
                                       std::to_string(int(HeadlessDriver::kMaxSeconds)) +
                                       " (a day of game time), got '" + a[0] + "'");
        const double target = d.World().TimeSinceStart() + *s;
        // Game time stands still while the game's time scale is 0; a script waiting on it
        // would never end, so that is an error once it has lasted as many frames as the wait.
        const double limit = std::ceil(*s / d.FrameTime()) + 1;
        double stalled = 0;
        while (d.World().TimeSinceStart() + 1e-6 < target) {
            // A stop (the window closed) ends the wait; the run then says why it stopped.
            if (d.StopRequested()) return CommandResult::Ok();
            const double before = d.World().TimeSinceStart();
            d.RunFrames(1);
            if (d.World().TimeSinceStart() <= before && ++stalled > limit)
                return CommandResult::Fail("game time does not advance (time scale 0)");
        }
        return CommandResult::Ok();
    });

    driver.RegisterCommand("state", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("state", a, 0); !r.ok()) return r;
        d.Trace().Write("state", d.State());
        return CommandResult::Ok();
    });
}

}  // namespace headless
