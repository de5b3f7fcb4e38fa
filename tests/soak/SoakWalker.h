#pragma once
// A long, seeded random session through the headless driver: it clicks whatever button the
// menus offer, starts levels, taps cubes (sometimes the partner of the turned one, so levels
// are won as well as lost), swipes, pauses, presses back, switches the language, waits out
// the clock and recovers with every video result, and checks the game after every command.
// Every command goes into a script, so a fault found here is replayed with
//   zindle-headless --seed SEED --platform PLATFORM SCRIPT
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TraceTap.h"
#include "core/Cube.h"
#include "core/GameCore.h"
#include "core/Storage.h"
#include "core/Util.h"
#include "driver/HeadlessDriver.h"
#include "driver/ScriptParser.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Platform.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/UIButtonBinding.h"

namespace soak {

using GS = GameCore::GameStateEnum;

struct WalkOptions {
    uint64_t seed = 1;
    std::string platform = "Headless";
    int64_t frames = 5000;   // the walk stops at the first command that ends past this frame
    bool unlockAll = false;  // open every level first, so the level list reaches them all
    float dt = 0.0166667f;   // the frame time
    int width = 1080, height = 1920;
    std::optional<headless::DriverOptions::Rect> safeArea;

    // The driver's options that replay the walk.
    std::string ReplayArgs() const {
        char text[256];
        std::snprintf(text, sizeof text, "--seed %llu --platform %s --dt %g --screen %dx%d",
                      (unsigned long long)seed, platform.c_str(), double(dt), width, height);
        std::string args = text;
        if (safeArea) {
            std::snprintf(text, sizeof text, " --safe-area %g,%g,%g,%g", double(safeArea->x),
                          double(safeArea->y), double(safeArea->width), double(safeArea->height));
            args += text;
        }
        return args;
    }
};

// What the world holds at one moment on the main menu, to see whether a session leaks.
struct Census {
    int64_t frame = 0;
    size_t nodes = 0, components = 0, sequences = 0, listeners = 0;
    long maxrssKiB = 0;
};

inline long MaxRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class Walker {
  public:
    explicit Walker(WalkOptions o) : _o(std::move(o)), _rng(_o.seed), _out(&_tap) {
        headless::DriverOptions d;
        d.seed = _o.seed;
        d.platform = _o.platform;
        d.dt = _o.dt;
        d.screenWidth = _o.width;
        d.screenHeight = _o.height;
        d.safeArea = _o.safeArea;
        _tap.onRecord = [this](const Json& r, const std::string& line, bool bad) {
            OnRecord(r, line, bad);
        };
        _driver = std::make_unique<headless::HeadlessDriver>(d, _out);
        _driver->Start();
        if (!_driver->StartError().empty()) Violation("start-up: " + _driver->StartError());
        if (_o.unlockAll)
            _queue.push_back(std::string("store-set \"") + Storage::HIGHEST_LEVEL_ENABLED_KEY +
                             "\" int 200");
    }

    // Walks until the frame budget is spent or something is wrong; true when nothing was.
    bool Run() {
        while (_violations.empty() && _driver->World().FrameCount() < _o.frames) {
            std::string command = Next();
            Execute(command);
            if (_violations.empty()) Check();
        }
        return _violations.empty();
    }

    std::string Script() const {
        std::string s;
        for (const auto& l : _script) s += l + "\n";
        return s;
    }
    const std::vector<std::string>& Violations() const { return _violations; }
    const std::vector<Census>& Censuses() const { return _census; }
    const std::map<std::string, int>& Stats() const { return _stats; }
    const std::map<std::string, int>& Warnings() const { return _warnings; }
    int64_t Frames() { return _driver->World().FrameCount(); }
    const WalkOptions& Options() const { return _o; }
    std::string TraceDigest() const {
        return std::to_string(_records) + ":" + std::to_string(_hash);
    }
    headless::HeadlessDriver& Driver() { return *_driver; }

  private:
    // ---- choosing ----
    double U() { return std::uniform_real_distribution<double>(0, 1)(_rng); }
    int Int(int lo, int hiInclusive) {
        return std::uniform_int_distribution<int>(lo, hiInclusive)(_rng);
    }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[size_t(Int(0, int(v.size()) - 1))];
    }

    GameCore* Core() { return _driver->World().FindComponent<GameCore>(true); }

    std::string Next() {
        if (!_queue.empty()) {
            std::string c = _queue.front();
            _queue.pop_front();
            return c;
        }
        GameCore* core = Core();
        const GS gs = core ? core->GameState : GS::Main;
        // In play most steps are taps on cubes, so that levels are won as well as left; in
        // the menus most are clicks.
        const bool playing = gs == GS::Playing;
        double r = U();
        auto take = [&r](double p) {
            r -= p;
            return r < 0;
        };
        if (take(playing ? 0.005 : 0.015))
            return "language " + Pick<std::string>({"en", "zh-Hans", "zh-Hant"});
        if (take(playing ? 0.01 : 0.02)) return "key back";
        if (take(playing ? 0.02 : 0.04)) return "frames " + std::to_string(Int(1, 90));
        if (take(playing ? 0.01 : 0.02)) {
            const glm::vec2 s = _driver->ScreenSize();
            return "tap " + std::to_string(Int(0, int(s.x) - 1)) + " " +
                   std::to_string(Int(0, int(s.y) - 1));
        }
        if (take(0.005)) return "state";
        if (take(0.01)) return DragCommand();
        if (take(0.004)) return StoreCommand();
        if (playing) {
            if (take(0.05)) return "swipe " + Pick<std::string>({"left", "right", "up", "down"});
            if (take(0.012)) return TimeOut(*core);
            if (take(0.015)) return ButtonCommand();
            return CubeCommand();
        }
        // A play begun from outside the level list (the driver's level command), from any
        // screen: the menus follow it.
        if (take(0.01) && core)
            return "level " + std::to_string(Int(0, int(core->Levels.size()) - 1));
        // Let the menus come to rest now and then, as a player reading them would.
        if (take(0.1)) return "seconds " + std::to_string(Int(1, 3));
        return ButtonCommand();
    }

    std::string Point() {
        const glm::vec2 s = _driver->ScreenSize();
        return std::to_string(Int(0, int(s.x) - 1)) + " " + std::to_string(Int(0, int(s.y) - 1));
    }

    // A drag anywhere, or a press whose release comes some commands later (or never).
    std::string DragCommand() {
        if (U() < 0.5) return "drag " + Point() + " " + Point() + " " + std::to_string(Int(1, 40));
        if (U() < 0.5) return "press " + Point();
        if (U() < 0.5) return "move " + Point();
        return "release " + Point();
    }

    // Stored progress as a hand-edited or damaged store might hold it: values out of range
    // or of the wrong type, read back whenever the screens show progress.
    std::string StoreCommand() {
        GameCore* core = Core();
        const int levels = core ? int(core->Levels.size()) : 26;
        const std::string key = U() < 0.4 ? std::string(Storage::HIGHEST_LEVEL_ENABLED_KEY)
                                          : Storage::BestSecondsKey(Int(-1, levels));
        const double r = U();
        if (r < 0.15)
            return "store-set \"" + key + "\" string " + Pick<std::string>({"x", "\"\"", "12"});
        if (r < 0.25)
            return "store-set \"" + key + "\" float " +
                   Pick<std::string>({"-0.5", "3.75", "1000000"});
        return "store-set \"" + key + "\" int " +
               Pick<std::string>({"-2147483648", "2147483647", "-1", "0", "1", "25", "26", "27",
                                  std::to_string(Int(0, 200))});
    }

    // Waits out the clock of a timed level when that is near enough (a recovery adds only a
    // few seconds, so a recovered play soon runs out again); otherwise waits a while.
    std::string TimeOut(const GameCore& core) {
        const Level* level = core.CurrentLevel;
        const double left = level ? double(level->SecondsLeft) : 1e9;
        int wait = left < 40 ? int(std::ceil(left + 1.0)) : Int(5, 20);
        // The walk stops close to its frame budget.
        const int remaining = int((_o.frames - Frames()) * double(_driver->FrameTime())) + 1;
        return "seconds " + std::to_string(std::max(1, std::min(wait, remaining)));
    }

    // Why the button cannot be pressed now ("" when a press at its centre reaches it).
    static bool Clickable(eng::Button* b) {
        eng::Node* n = b->node();
        if (!n->ActiveInHierarchy() || !b->Enabled() || !b->interactable) return false;
        if (auto* c = n->GetComponentInParent<eng::Canvas>(); c && !c->Enabled()) return false;
        auto* rect = n->GetComponent<eng::RectTransform>();
        if (!rect) return false;
        const glm::vec2 p = rect->ScreenRect().center();
        if (p.x < 0 || p.y < 0 || p.x >= float(eng::Screen::Width()) ||
            p.y >= float(eng::Screen::Height()))
            return false;
        return eng::UISystem::ButtonAt(p) == b;
    }

    static void Walk(eng::Node* n, std::vector<UIButtonBinding*>& out) {
        if (!n->ActiveInHierarchy()) return;
        if (auto* b = n->GetComponent<UIButtonBinding>()) out.push_back(b);
        for (const auto& c : n->Children()) Walk(c.get(), out);
    }

    static std::string Quoted(const std::string& w) {
        return w.find_first_of(" \t\"#") == std::string::npos && !w.empty() ? w : "\"" + w + "\"";
    }

    std::string ButtonCommand() {
        std::vector<UIButtonBinding*> bindings;
        for (const auto& root : _driver->World().Roots()) Walk(root.get(), bindings);
        std::vector<std::tuple<std::string, std::string, glm::vec2>> choices;
        for (UIButtonBinding* b : bindings)
            if (auto* button = b->node()->GetComponent<eng::Button>(); button && Clickable(button))
                choices.emplace_back(
                    b->Handler, b->Key,
                    b->node()->GetComponent<eng::RectTransform>()->ScreenRect().center());
        if (choices.empty()) return "frames " + std::to_string(Int(5, 30));
        auto [handler, key, centre] = Pick(choices);
        std::string c = "button " + Quoted(handler) + (key.empty() ? "" : " " + Quoted(key));
        _centres[c] = centre;
        // A video is about to be asked for: decide what it reports first.
        if (handler.find("AdVideo") != std::string::npos ||
            handler.find("Recover") != std::string::npos) {
            _queue.push_back(c);
            return "ad-result " + Pick<std::string>({"Finished", "Skipped", "Failed"});
        }
        return c;
    }

    std::string CubeCommand() {
        GameCore* core = Core();
        if (!core || !core->CurrentLevel) return "frames 5";
        const QorInt3 d = core->CurrentLevel->Dimension;
        if (core->cubes.size() != size_t(d.Volume())) return "frames 5";
        // Taps are not read during the start animation or while a pair turns; a few still
        // land then, as an impatient player's would.
        if ((core->PlayingLevelShouldHoldOnTimingAndInput || !core->AllowFlip) && U() < 0.85)
            return "frames " + std::to_string(Int(3, 15));
        std::vector<int> free, partners;
        const Cube* lone = core->flippedCubes[1] ? nullptr : core->flippedCubes[0].Get();
        for (size_t i = 0; i < core->cubes.size(); ++i) {
            eng::Node* n = core->cubes[i].Get();
            if (!n || n->IsDestroyed()) continue;
            const Cube* c = n->GetComponent<Cube>();
            if (!c || c->Flipped()) continue;
            free.push_back(int(i));
            if (lone && c->ColorIndex() == lone->ColorIndex()) partners.push_back(int(i));
        }
        if (free.empty()) return "frames " + std::to_string(Int(5, 30));
        const int i = !partners.empty() && U() < 0.7 ? Pick(partners) : Pick(free);
        const int x = i % d.x, y = (i / d.x) % d.y, z = i / (d.x * d.y);
        return "tap-cube " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
    }

    // ---- running ----
    void Execute(const std::string& text) {
        _script.push_back(text);
        auto parsed = headless::ScriptParser::ParseLine(text, int(_script.size()));
        if (parsed.kind != headless::ScriptParser::Kind::Command) {
            Violation("the walk made a line that does not parse: " + text);
            return;
        }
        if (parsed.line.name == "ad-result") _videoResult = parsed.line.args[0];
        const int64_t before = Frames();
        const auto result = _driver->Execute(parsed.line);
        ++_stats[parsed.line.name];
        if (result.ok()) return;
        // A failed command would end a replay, so the script keeps what it did instead: the
        // tap a button command made, or nothing (as a comment) when it ran no frame.
        auto centre = _centres.find(text);
        if (Frames() == before + 2 && centre != _centres.end()) {
            char tap[64];
            std::snprintf(tap, sizeof tap, "tap %.4f %.4f", centre->second.x, centre->second.y);
            _script.back() = std::string(tap) + "  # " + text + ": did not click";
        } else if (Frames() == before) {
            _script.back() = "# " + text + ": " + result.error();
        } else {
            Violation("a failed command ran frames: " + text + ": " + result.error());
        }
        // Buttons move and cubes turn: a target chosen a frame ago may have gone. Anything
        // else a command reports is a fault.
        static const char* kBenign[] = {
            "the press did not click it", "is covered",    "is not active",
            "is not interactable",        "is off screen", "is on a canvas that is not drawn",
            "not in front of the camera", "no cube at"};
        for (const char* b : kBenign)
            if (result.error().find(b) != std::string::npos) {
                ++_stats["missed " + parsed.line.name];
                return;
            }
        Violation("command failed: " + result.error());
    }

    void OnRecord(const Json& r, const std::string& line, bool bad) {
        ++_records;
        _hash = _hash * 1099511628211ull ^ std::hash<std::string>()(WithoutRunFolder(line));
        if (bad) return Violation("a trace line that is not a record: " + line);
        const int64_t frame = r.value("frame", int64_t(-1));
        const double t = r.value("t", -1.0);
        if (frame < _lastFrame || t < _lastT - 1e-9) Violation("frame or time went back: " + line);
        _lastFrame = frame;
        _lastT = t;
        const std::string type = r.value("type", std::string());
        if (type == "error") return Violation("error record: " + line);
        if (type == "log") {
            const std::string level = r.value("level", std::string());
            const std::string text = r.value("text", std::string());
            if (level == "warning") ++_warnings[text.substr(0, 80)];
            if (level != "error") return;
            // Reported on purpose when a video that was to pay for a recovery did not finish.
            if (text.rfind("The ad was not successfully finished", 0) == 0 &&
                _videoResult != "Finished")
                return;
            return Violation("error log: " + line);
        }
        if (type == "GameStateChanged" || type == "LevelPrepStateChanged" || type == "OnLevelStart")
            _settledSince = t;
        if (type == "GameStateChanged") ++_stats["> " + r.value("new", std::string())];
        if (type == "CubesChanged") _lastCubesChanged = r.value("cubes", -1);
        if (type == "OnLevelStart") _lastCubesChanged = -1;
        if (type == "store") CheckProgress(r);
    }

    // Progress only ever improves: the highest open level never goes down, and a best result
    // is only replaced by a better one (a shorter time, or a longer survival in Endless).
    void CheckProgress(const Json& r) {
        const std::string key = r.value("key", std::string());
        if (!r.contains("value") || !r["value"].is_number_integer()) return;
        const int value = r["value"].get<int>();
        auto it = _progress.find(key);
        const bool known = it != _progress.end();
        _progress[key] = value;
        if (!known) return;
        const int old = it->second;
        if (key == Storage::HIGHEST_LEVEL_ENABLED_KEY) {
            if (value < old) Violation("the highest open level went down: " + r.dump());
            return;
        }
        const std::string prefix = Storage::BEST_SECONDS_KEY_PREFIX;
        if (key.rfind(prefix, 0) != 0) return;
        GameCore* core = Core();
        const int index = std::atoi(key.c_str() + prefix.size());
        if (!core || index < 0 || index >= int(core->Levels.size())) return;
        const bool endless = core->Levels[size_t(index)]->Type == Level::TypeEnum::Endless;
        if (endless ? value < old : value > old)
            Violation("a best result got worse (was " + std::to_string(old) + "): " + r.dump());
    }

    void Violation(std::string what) {
        _violations.push_back("frame " + std::to_string(_driver ? Frames() : 0) + ", line " +
                              std::to_string(_script.size()) + ": " + std::move(what));
    }

    // ---- checking ----
    void Check() {
        GameCore* core = Core();
        if (!core) return Violation("the scene has no game controller");
        const Json state = _driver->State();
        static const std::set<std::string> kGame = {
            "Main",   "Adventures",          "Playing",   "Paused",  "Played",
            "Failed", "AndroidQuitQuestion", "Languages", "MoreInfo"};
        static const std::set<std::string> kPrep = {"Instruction", "Done"};
        static const std::set<std::string> kTutorial = {"NotTutorial",
                                                        "Spawning",
                                                        "Begin",
                                                        "FirstCubeFlipped",
                                                        "FirstLineMatched",
                                                        "WaitingForSecondLineFlipped",
                                                        "DisplayingWontMatchingMessage",
                                                        "WaitingFirstLeftRotation",
                                                        "WaitingAnotherMatchAfterRotation",
                                                        "FreePlay"};
        const std::string game = state.value("game", std::string("?"));
        if (!kGame.count(game)) Violation("game state " + game);
        if (!kPrep.count(state.value("prep", std::string("?")))) Violation("prep " + state.dump());
        if (!kTutorial.count(state.value("tutorial", std::string("?"))))
            Violation("tutorial " + state.value("tutorial", std::string("?")));

        // The grid: every cube sits at the place its own index names, once, and the counts
        // the state and the last CubesChanged give agree with it.
        const int inGrid = core->CubeCountInGrid();
        if (int(state["cubes"].size()) != inGrid)
            Violation("state lists " + std::to_string(state["cubes"].size()) +
                      " cubes, the grid holds " + std::to_string(inGrid));
        if (_lastCubesChanged >= 0 && _lastCubesChanged != inGrid &&
            (game == "Playing" || game == "Paused"))
            Violation("the last CubesChanged said " + std::to_string(_lastCubesChanged) +
                      " cubes, the grid holds " + std::to_string(inGrid));
        if (core->CurrentLevel) {
            const QorInt3 d = core->CurrentLevel->Dimension;
            std::set<const eng::Node*> seen;
            for (size_t i = 0; i < core->cubes.size(); ++i) {
                eng::Node* n = core->cubes[i].Get();
                if (!n || n->IsDestroyed()) continue;
                const Cube* c = n->GetComponent<Cube>();
                if (!c) {
                    Violation("a grid entry without a cube");
                    continue;
                }
                if (size_t(Util::GetIndex(d, c->Index)) != i)
                    Violation("the cube at grid place " + std::to_string(i) + " says it is at " +
                              std::to_string(Util::GetIndex(d, c->Index)));
                if (!seen.insert(n).second) Violation("a cube is in the grid twice");
            }
            const float left = core->CurrentLevel->SecondsLeft;
            if (!std::isfinite(left)) Violation("secondsLeft is not finite");
        }

        // Once the start animation (or a closing pause or failure screen) is over, play takes
        // input and the clock runs.
        const double now = _driver->World().TimeSinceStart();
        const bool playing = game == "Playing" && state.value("prep", std::string()) == "Done";
        const double settled = now - _settledSince;
        if (playing && settled > 3.0 && state.value("hold", false))
            Violation("hold is still set " + std::to_string(settled) + " s into play");

        // Settled screens show the screen of their state.
        static const std::map<std::string, std::string> kScreenOf = {
            {"Adventures", "AdventuresMenu"}, {"Playing", "PlayingMenu"},
            {"Paused", "PausedMenu"},         {"Played", "PlayedMenu"},
            {"Failed", "FailedMenu"},         {"Languages", "LanguagesMenu"},
            {"MoreInfo", "MoreInfoMenu"},     {"AndroidQuitQuestion", "AndroidQuitQuestionMenu"}};
        if (settled > 3.0) {
            if (auto it = kScreenOf.find(game); it != kScreenOf.end()) {
                const auto& screens = state["screens"];
                if (std::find(screens.begin(), screens.end(), it->second) == screens.end())
                    Violation("settled in " + game + " without " + it->second + ": " +
                              screens.dump());
            }
        }

        // and the strip of connected menus stands where that screen lives.
        static const std::map<std::string, double> kStripOf = {
            {"Main", 1},     {"Adventures", 0}, {"Languages", 0}, {"MoreInfo", 0},
            {"Playing", -1}, {"Paused", -1},    {"Played", -1},   {"Failed", -1}};
        if (settled > 3.0)
            if (auto it = kStripOf.find(game);
                it != kStripOf.end() && state.contains("strip") &&
                std::abs(state["strip"].get<double>() - it->second) > 1e-3)
                Violation("settled in " + game + " with the menu strip at " +
                          state["strip"].dump());

        // A census of the world each time the main menu has been still for a while.
        if (game == "Main" && settled > 1.0 && Frames() - _lastCensus > 600) {
            _lastCensus = Frames();
            Census c;
            c.frame = Frames();
            std::function<size_t(const eng::Node*)> count = [&](const eng::Node* n) {
                size_t k = 1;
                for (const auto& ch : n->Children()) k += count(ch.get());
                return k;
            };
            for (const auto& root : _driver->World().Roots()) c.nodes += count(root.get());
            c.components = _driver->World().ComponentCount();
            c.sequences = _driver->World().SequenceCount();
            c.listeners = eng::KeyValueStore::Written.Count() + eng::Platform::UrlOpened.Count();
            c.maxrssKiB = MaxRssKiB();
            _census.push_back(c);
        }
    }

    WalkOptions _o;
    std::mt19937_64 _rng;
    TraceTap _tap;
    std::ostream _out;
    std::unique_ptr<headless::HeadlessDriver> _driver;
    std::deque<std::string> _queue;
    std::vector<std::string> _script;
    std::vector<std::string> _violations;
    std::vector<Census> _census;
    std::map<std::string, int> _stats, _warnings;
    std::map<std::string, glm::vec2> _centres;  // where each button command would press
    std::string _videoResult = "Finished";
    int64_t _lastFrame = -1, _lastCensus = -100000;
    double _lastT = -1, _settledSince = 0;
    int _lastCubesChanged = -1;
    std::map<std::string, int> _progress;  // the last value of each progress key written
    uint64_t _records = 0, _hash = 1469598103934665603ull;
};

}  // namespace soak
