#include "driver/HeadlessDriver.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <set>

#include "driver/DriverExtension.h"
#include "engine/android/AndroidBridge.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "engine/system/Screen.h"
#include "platform/store/SqliteStore.h"
#include "scene/GameScene.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

Json ValueJson(const std::optional<eng::StoreValue>& v) {
    if (!v) return nullptr;
    if (auto* i = std::get_if<int>(&*v)) return *i;
    if (auto* f = std::get_if<float>(&*v)) return TraceWriter::Number(*f);
    return std::get<std::string>(*v);
}

CommandResult ExpectArgs(const std::string& usage, const Args& args, size_t count) {
    if (args.size() != count)
        return CommandResult::Fail("expected: " + usage + " (" + std::to_string(args.size()) +
                                   " argument" + (args.size() == 1 ? "" : "s") + " given)");
    return CommandResult::Ok();
}

// Reads args[first], args[first + 1] as a screen point.
std::optional<glm::vec2> Point(const Args& args, size_t first) {
    auto x = ScriptParser::ToNumber(args[first]);
    auto y = ScriptParser::ToNumber(args[first + 1]);
    if (!x || !y) return std::nullopt;
    return glm::vec2(float(*x), float(*y));
}

}  // namespace

HeadlessDriver::HeadlessDriver(DriverOptions options, std::ostream& trace)
    : _options(std::move(options)),
      _trace(trace,
             [this]() -> TraceWriter::Stamp {
                 return {_world->FrameCount(), _world->TimeSinceStart()};
             }),
      _world(std::make_unique<eng::World>()) {}

HeadlessDriver::~HeadlessDriver() {
    // Nothing the teardown does belongs in the trace: the run ended with the last command.
    if (_logSink >= 0) eng::Log::RemoveSink(_logSink);
    for (auto it = _endHooks.rbegin(); it != _endHooks.rend(); ++it) (*it)();
    _world.reset();
    eng::KeyValueStore::SetCurrent(nullptr);
    eng::Platform::Reset();
    eng::AndroidBridge::SetCurrent(nullptr);
    eng::Screen::ResetSafeArea();
    if (!_scratchFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_scratchFolder, ec);
    }
}

CommandResult HeadlessDriver::Missing(const std::string& subsystem) {
    return CommandResult::Fail("needs the " + subsystem + ", which is not part of this driver yet");
}

eng::KeyValueStore& HeadlessDriver::Store() {
    return eng::KeyValueStore::Current();
}

void HeadlessDriver::Start() {
    if (_started) return;
    _started = true;
    try {
        StartUp();
    } catch (const std::exception& e) {
        _startError = std::string("the start-up stopped on an exception: ") + e.what();
    } catch (...) {
        _startError = "the start-up stopped on an exception";
    }
}

void HeadlessDriver::StartUp() {
    _world->MakeCurrent();

    // Platform facts. The driver is a closed box: addresses are recorded, never opened.
    eng::Platform::SetCurrent(
        eng::ParseRuntimePlatform(_options.platform).value_or(eng::RuntimePlatform::Headless));
    eng::Platform::SetUrlOpener([](const std::string&) {});
    eng::Platform::SetQuitHandler([] {});
    eng::AndroidBridge::SetCurrent(nullptr);  // a fresh recording bridge
    // Files the game keeps beside its progress go next to the store file, or, with the
    // in-memory store, to a folder of this run's own that goes when the driver does, so a
    // run leaves nothing behind in the folder it was started from.
    if (!_options.storePath.empty()) {
        std::filesystem::path folder = std::filesystem::path(_options.storePath).parent_path();
        eng::Platform::SetPersistentDataPath(folder.empty() ? "." : folder.string());
    } else {
        static std::atomic<int> runs{0};
        std::error_code ec;
        std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) temp = "/tmp";
        _scratchFolder = (temp / ("zindle-headless-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(runs++)))
                             .string();
        eng::Platform::SetPersistentDataPath(_scratchFolder);
    }
    eng::Screen::SetSize(_options.screenWidth, _options.screenHeight);
    if (_options.safeArea) {
        const auto& r = *_options.safeArea;
        eng::Screen::SetSafeArea(eng::Rect(r.x, r.y, r.width, r.height));
    } else {
        eng::Screen::ResetSafeArea();
    }
    if (_options.seed)
        eng::Random::Seed(*_options.seed);
    else
        eng::Random::Unseed();
    _world->SetFixedDeltaTime(_options.fixedDt);

    _logSink = eng::Log::AddSink([this](eng::LogLevel level, const std::string& text) {
        Json f = Json::object();
        f["level"] = eng::LogLevelName(level);
        f["text"] = text;
        _trace.Write("log", f);
    });

    // The store is opened after the log sink, so a damaged file's warning is in the trace.
    if (_options.storePath.empty())
        eng::KeyValueStore::SetCurrent(std::make_shared<eng::MemoryStore>());
    else
        eng::KeyValueStore::SetCurrent(eng::SqliteStore::Open(_options.storePath));

    Listen(eng::KeyValueStore::Written,
           [this](const std::string& key, const eng::StoreValue& value) {
               Json f = Json::object();
               f["key"] = key;
               f["value"] = ValueJson(value);
               _trace.Write("store", f);
           });
    Listen(eng::AudioSource::Played, [this](const eng::AudioClip& clip) {
        Json f = Json::object();
        f["clip"] = clip.name;
        _trace.Write("sound", f);
    });
    Listen(eng::Animation::Played, [this](eng::Node* node, const std::string& clip) {
        Json f = Json::object();
        f["node"] = node ? node->name : std::string();
        f["clip"] = clip;
        _trace.Write("anim", f);
    });
    Listen(eng::Platform::UrlOpened, [this](const std::string& url) {
        Json f = Json::object();
        f["url"] = url;
        _trace.Write("url", f);
    });

    RegisterBuiltins();
    std::set<std::string> seen;
    for (auto& [name, setup] : DriverExtension::All()) {
        if (!seen.insert(name).second)
            eng::Log::Error("The driver extension " + name + " is linked in twice.");
        setup(*this);
    }

    if (_options.sceneBuilder)
        _options.sceneBuilder(*_world);
    else
        BuildGameScene(*_world);

    // Hooks may register further hooks; run until none is left.
    for (size_t i = 0; i < _startHooks.size(); ++i) {
        StartHook hook = _startHooks[i];
        hook(*this);
    }
}

void HeadlessDriver::RegisterCommand(const std::string& name, CommandHandler handler) {
    _commands[name] = std::move(handler);
    _pending.erase(name);
}

void HeadlessDriver::AddStateFields(StateProvider provider) {
    _stateProviders.push_back(std::move(provider));
}

void HeadlessDriver::OnStart(StartHook hook) {
    _startHooks.push_back(std::move(hook));
}

std::optional<Json> HeadlessDriver::LevelTable() {
    if (!_levelTable) return std::nullopt;
    return _levelTable(*this);
}

Json HeadlessDriver::State() {
    Json state = Json::object();
    for (auto& provider : _stateProviders) provider(*this, state);
    return state;
}

void HeadlessDriver::RunFrames(int64_t count) {
    for (int64_t i = 0; i < count && !StopRequested(); ++i) {
        _world->Step(_options.dt);
        for (auto& hook : _frameHooks) hook();
    }
}

glm::vec2 HeadlessDriver::ScreenSize() const {
    return {float(_options.screenWidth), float(_options.screenHeight)};
}

bool HeadlessDriver::TouchPlatform() const {
    return _options.platform == "Android" || _options.platform == "IOS";
}

void HeadlessDriver::QueuePress(glm::vec2 p) {
    _world->input().QueuePointerDown(p);
    if (TouchPlatform()) _world->input().QueueTouch(0, eng::TouchPhase::Began, p);
}

void HeadlessDriver::QueueMove(glm::vec2 p) {
    _world->input().QueuePointerMove(p);
    if (TouchPlatform()) _world->input().QueueTouch(0, eng::TouchPhase::Moved, p);
}

void HeadlessDriver::QueueRelease(glm::vec2 p) {
    _world->input().QueuePointerUp(p);
    if (TouchPlatform()) _world->input().QueueTouch(0, eng::TouchPhase::Ended, p);
}

void HeadlessDriver::Tap(glm::vec2 p) {
    QueuePress(p);
    RunFrames(1);
    QueueRelease(p);
    RunFrames(1);
}

void HeadlessDriver::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    if (frames < 1) frames = 1;
    QueuePress(from);
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        QueueMove(from + (to - from) * (float(i) / float(frames)));
        RunFrames(1);
    }
    QueueRelease(to);
    RunFrames(1);
}

CommandResult HeadlessDriver::Execute(const ScriptLine& line) {
    auto it = _commands.find(line.name);
    if (it == _commands.end()) return CommandResult::Fail("unknown command '" + line.name + "'");
    try {
        CommandResult r = it->second(*this, line.args);
        if (r.ok()) return r;
        // Errors read "<command>: <what>"; a handler may have named itself already.
        const std::string& e = r.error();
        const bool named = e.size() > line.name.size() &&
                           e.compare(0, line.name.size(), line.name) == 0 &&
                           (e[line.name.size()] == ':' || e[line.name.size()] == ' ');
        return named ? r : CommandResult::Fail(line.name + ": " + e);
    } catch (const std::exception& e) {
        return CommandResult::Fail(line.name + ": stopped on an exception: " + e.what());
    } catch (...) {
        return CommandResult::Fail(line.name + ": stopped on an exception");
    }
}

int HeadlessDriver::RunScript(std::istream& script) {
    Start();
    if (!_startError.empty()) {
        _trace.Error(0, _startError);
        return 1;
    }
    ScriptParser parser(script);
    ScriptParser::Result r;
    while (parser.Next(r)) {
        if (r.kind == ScriptParser::Kind::Error) {
            _trace.Error(r.line.number, "cannot parse the line: " + r.error, r.line.text);
            return 1;
        }
        CommandResult result = Execute(r.line);
        if (!result.ok()) {
            _trace.Error(r.line.number, result.error(), r.line.text);
            return 1;
        }
        if (StopRequested()) {
            _trace.Error(r.line.number, "stopped: " + _stopReason, r.line.text);
            return 1;
        }
    }
    return 0;
}

void HeadlessDriver::RegisterBuiltins() {
    RegisterCommand("frames", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("frames N", a, 1); !r.ok()) return r;
        auto n = ScriptParser::ToInteger(a[0]);
        if (!n || *n < 0)
            return CommandResult::Fail("expected a whole number of frames from 0, got '" + a[0] +
                                       "'");
        d.RunFrames(*n);
        return CommandResult::Ok();
    });

    RegisterCommand("seconds", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("seconds S", a, 1); !r.ok()) return r;
        auto s = ScriptParser::ToNumber(a[0]);
        if (!s || *s < 0)
            return CommandResult::Fail("expected a number of seconds from 0, got '" + a[0] + "'");
        const double target = d.World().TimeSinceStart() + *s;
        // Game time stands still while the game's time scale is 0; a script waiting on it
        // would never end, so that is an error once it has lasted as many frames as the wait.
        const double limit = std::ceil(*s / d.FrameTime()) + 1;
        double stalled = 0;
        while (d.World().TimeSinceStart() + 1e-6 < target) {
            const double before = d.World().TimeSinceStart();
            d.RunFrames(1);
            if (d.World().TimeSinceStart() <= before && ++stalled > limit)
                return CommandResult::Fail("game time does not advance (time scale 0)");
        }
        return CommandResult::Ok();
    });

    // Commands that take one screen point.
    auto pointer = [](const char* usage, void (HeadlessDriver::*act)(glm::vec2)) {
        return [usage, act](HeadlessDriver& d, const Args& a) {
            if (auto r = ExpectArgs(usage, a, 2); !r.ok()) return r;
            auto p = Point(a, 0);
            if (!p) return CommandResult::Fail(std::string("expected: ") + usage + " in pixels");
            (d.*act)(*p);
            return CommandResult::Ok();
        };
    };
    RegisterCommand("press", pointer("press X Y", &HeadlessDriver::QueuePress));
    RegisterCommand("move", pointer("move X Y", &HeadlessDriver::QueueMove));
    RegisterCommand("release", pointer("release X Y", &HeadlessDriver::QueueRelease));

    RegisterCommand("tap", pointer("tap X Y", &HeadlessDriver::Tap));

    RegisterCommand("drag", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("drag X0 Y0 X1 Y1 N", a, 5); !r.ok()) return r;
        auto from = Point(a, 0);
        auto to = Point(a, 2);
        auto n = ScriptParser::ToInteger(a[4]);
        if (!from || !to) return CommandResult::Fail("expected: drag X0 Y0 X1 Y1 N in pixels");
        if (!n || *n < 1 || *n > 100000)
            return CommandResult::Fail("expected a whole number of frames from 1, got '" + a[4] +
                                       "'");
        d.Drag(*from, *to, int(*n));
        return CommandResult::Ok();
    });

    RegisterCommand("swipe", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("swipe left|right|up|down", a, 1); !r.ok()) return r;
        glm::vec2 dir;
        if (a[0] == "left")
            dir = {-1, 0};
        else if (a[0] == "right")
            dir = {1, 0};
        else if (a[0] == "up")
            dir = {0, 1};
        else if (a[0] == "down")
            dir = {0, -1};
        else
            return CommandResult::Fail("expected left, right, up or down, got '" + a[0] + "'");
        const glm::vec2 middle = d.ScreenSize() * 0.5f;
        d.Drag(middle, middle + dir * 200.0f, 6);
        return CommandResult::Ok();
    });

    RegisterCommand("key", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("key back", a, 1); !r.ok()) return r;
        if (a[0] != "back") return CommandResult::Fail("the only key is back, got '" + a[0] + "'");
        d.World().input().QueueBack();
        return CommandResult::Ok();
    });

    RegisterCommand("store-set", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("store-set KEY int|float|string VALUE", a, 3); !r.ok()) return r;
        const std::string& key = a[0];
        const std::string& type = a[1];
        const std::string& text = a[2];
        // The store's Written event writes the `store` record, as for the game's own writes.
        if (type == "int") {
            auto v = ScriptParser::ToInteger(text);
            if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
                return CommandResult::Fail("expected a 32-bit whole number, got '" + text + "'");
            d.Store().SetInt(key, int(*v));
        } else if (type == "float") {
            auto v = ScriptParser::ToNumber(text);
            if (!v || !std::isfinite(float(*v)))
                return CommandResult::Fail("expected a number, got '" + text + "'");
            d.Store().SetFloat(key, float(*v));
        } else if (type == "string") {
            d.Store().SetString(key, text);
        } else {
            return CommandResult::Fail("the type is int, float or string, got '" + type + "'");
        }
        return CommandResult::Ok();
    });

    RegisterCommand("store-get", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("store-get KEY", a, 1); !r.ok()) return r;
        Json f = Json::object();
        f["key"] = a[0];
        f["value"] = ValueJson(d.Store().Get(a[0]));
        d.Trace().Write("store", f);
        return CommandResult::Ok();
    });

    RegisterCommand("state", [](HeadlessDriver& d, const Args& a) {
        if (auto r = ExpectArgs("state", a, 0); !r.ok()) return r;
        d.Trace().Write("state", d.State());
        return CommandResult::Ok();
    });

    // Commands whose subsystem registers them once it is part of the driver.
    const std::pair<const char*, const char*> pending[] = {
        {"tap-cube", "puzzle core (cubes in the grid)"},
        {"level", "puzzle core (game controller)"},
        {"button", "menus (button handlers)"},
        {"language", "language settings"},
        {"ad-result", "advert service"},
        {"screenshot", "renderer"},
    };
    for (auto [command, subsystem] : pending) {
        std::string s = subsystem;
        RegisterCommand(command, [s](HeadlessDriver&, const Args&) { return Missing(s); });
        _pending.insert(command);
    }
}

}  // namespace headless
