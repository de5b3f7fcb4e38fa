// The driver's view of the player's settings and of the vibrator: scripts switch a setting
// as the settings screen does, every `state` lists them, and a vibration the device would
// make is a `haptic` record (the driver's device has a vibrator).
#include "driver/DriverExtension.h"
#include "engine/scene/World.h"
#include "engine/system/Haptics.h"
#include "locale/PlayerSettings.h"
#include "ui/UISettingsMenu.h"

namespace headless {

ZINDLE_DRIVER_EXTENSION(settings) {
    eng::Haptics::SetBackend([](eng::HapticPattern) {});
    driver.Listen(eng::Haptics::Vibrated, [&driver](eng::HapticPattern pattern) {
        TraceRecord(driver.Trace(), "haptic").Add("pattern", eng::Haptics::Name(pattern));
    });

    driver.RegisterCommand("setting", [](HeadlessDriver&, const Args& a) {
        const char* usage = "usage: setting sound|vibration|symbols|reducedMotion on|off";
        if (a.size() != 2) return CommandResult::Fail(usage);
        const auto name = PlayerSettings::FromString(a[0]);
        if (!name)
            return CommandResult::Fail(
                "the setting is sound, vibration, symbols or reducedMotion, got '" + a[0] + "'");
        if (a[1] != "on" && a[1] != "off")
            return CommandResult::Fail("the value is on or off, got '" + a[1] + "'");
        PlayerSettings::Set(*name, a[1] == "on");
        return CommandResult::Ok();
    });

    driver.AddStateFields([](HeadlessDriver& d, TraceWriter::Json& state) {
        TraceWriter::Json settings = TraceWriter::Json::object();
        for (PlayerSettings::Name name : PlayerSettings::ALL)
            settings[PlayerSettings::ToString(name)] = PlayerSettings::Get(name);
        state["settings"] = settings;
        // The settings panel is a screen of its own, though not a menu controller field.
        auto* panel = d.World().FindComponent<UISettingsMenu>(true);
        if (panel && panel->IsOpen() && state.contains("screens") && state["screens"].is_array())
            state["screens"].push_back("SettingsMenu");
    });
}

}  // namespace headless
