// The player's settings through the driver: switched by the `setting` command or by the
// settings screen's own buttons, stored, and found again by a later run on the same store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/HeadlessDriver.h"
#include "engine/system/Log.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

struct Session {
    int status = -1;
    std::vector<Json> records;
    std::vector<Json> Of(const std::string& type) const {
        std::vector<Json> v;
        for (const auto& r : records)
            if (r.value("type", "") == type) v.push_back(r);
        return v;
    }
};

Session Play(const std::string& store, const std::string& script) {
    eng::Log::SetEcho(false);
    DriverOptions o;
    o.seed = 7;
    o.storePath = store;
    std::ostringstream out;
    Session run;
    {
        HeadlessDriver driver(o, out);
        driver.Start();
        std::istringstream in(script);
        run.status = driver.RunScript(in);
    }
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        run.records.push_back(Json::parse(line, nullptr, false));
    return run;
}

TEST(SettingsThroughTheDriver, StoredSettingsComeBackAfterARestart) {
    // A folder of this process's own: another build tree may run this test at the same time.
    const auto dir =
        std::filesystem::temp_directory_path() / ("zindle-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string store = (dir / "progress.db").string();

    // The screen's own switches and the command store alike.
    Session first = Play(store,
                         "frames 2\n"
                         "button MainMenuSettingsButtonPressed\n"
                         "seconds 1\n"
                         "button SettingsMenuButtonPressed Symbols\n"
                         "button SettingsMenuButtonPressed ReducedMotion\n"
                         "setting sound off\n"
                         "state\n");
    ASSERT_EQ(first.status, 0);
    const Json before = first.Of("state").back();
    EXPECT_EQ(
        before["settings"],
        Json({{"sound", false}, {"vibration", true}, {"symbols", true}, {"reducedMotion", true}}));
    EXPECT_NE(std::find(before["screens"].begin(), before["screens"].end(), "SettingsMenu"),
              before["screens"].end());
    EXPECT_EQ(before["texts"].value("SymbolsRow/Switch", ""), "ON");

    // A new process on the same file: the same settings, and no sound from the start.
    Session second = Play(store,
                          "frames 2\n"
                          "state\n"
                          "button MainMenuSettingsButtonPressed\n"
                          "seconds 1\n"
                          "state\n"
                          "button SettingsMenuButtonPressed Sound\n"
                          "button SettingsMenuButtonPressed Back\n"
                          "seconds 1\n"
                          "state\n");
    ASSERT_EQ(second.status, 0);
    const auto states = second.Of("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["settings"], before["settings"]);
    EXPECT_EQ(states[1]["texts"].value("SoundRow/Switch", ""), "OFF");
    EXPECT_EQ(states[1]["texts"].value("ReducedMotionRow/Switch", ""), "ON");
    EXPECT_TRUE(states[2]["settings"]["sound"].get<bool>());
    // Sounds only once the switch was back on: the close button's click.
    const auto sounds = second.Of("sound");
    ASSERT_FALSE(sounds.empty());
    for (const auto& s : sounds) EXPECT_GT(s["frame"].get<int>(), states[1]["frame"].get<int>());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace headless
