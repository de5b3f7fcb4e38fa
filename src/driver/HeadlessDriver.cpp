/*
 * Runs a script against a game session on the headless backend and writes what happens to a trace.
 * The constructor prepares the session, and Start brings it up, which lets extensions register
 * commands, state providers and hooks before the scene is built. RunScript then passes each parsed
 * line to Execute, whose handlers queue input and advance the game through RunFrames. Start-up
 * failures are kept in _startError and reported by RunScript, which ends at the first error or
 * stop request.
 */
#include "driver/HeadlessDriver.h"

#include <exception>
#include <set>

#include "driver/ExtensionRegistry.h"
#include "driver/TraceRecord.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "platform/headless/HeadlessBackend.h"
#include "startup/GameSession.h"

namespace headless {
namespace {

// A platform name that cannot be parsed falls back to Headless. The safe area is set only when the
// options give one; otherwise the backend's default stands.
platform::HeadlessBackend::Settings BackendSettings(const DriverOptions& o) {
    platform::HeadlessBackend::Settings s;
    s.platform = eng::ParseRuntimePlatform(o.platform).value_or(eng::RuntimePlatform::Headless);
    s.screenWidth = o.screenWidth;
    s.screenHeight = o.screenHeight;
    if (o.safeArea)
        s.safeArea = eng::Rect(o.safeArea->x, o.safeArea->y, o.safeArea->width, o.safeArea->height);
    s.frameSeconds = o.dt;
    s.storePath = o.storePath;
    s.resourceFolder = o.resourceFolder;
    return s;
}

}  // namespace

// The stamp callback looks at _session only when a record is written, so it can be handed over
// before the session exists. No record may be written until the constructor's last line has set
// it. The callbacks capture this, so the driver must stay at one address.
HeadlessDriver::HeadlessDriver(DriverOptions options, std::ostream& trace)
    : _options(std::move(options)),
      _trace(trace,
             [this]() -> TraceWriter::Stamp {
                 return {_session->World().FrameCount(), _session->World().TimeSinceStart()};
             }),
      _backend(std::make_unique<platform::HeadlessBackend>(BackendSettings(_options))) {
    startup::GameSession::Options o;
    o.seed = _options.seed;
    o.fixedDeltaTime = _options.fixedDt;
    o.buildScene = _options.sceneBuilder;
    o.frameBlocks = _options.frameBlocks;
    // The commands and the records come in once the store is open, before the scene.
    o.beforeScene = [this](startup::GameSession&) {
        // The placeholders go in first, so that an extension registering the same command replaces
        // them.
        RegisterPending();
        std::set<std::string> seen;
        for (auto& [name, setup] : ExtensionRegistry::All()) {
            // A repeated name is only logged; its setup still runs, and its commands replace
            // earlier ones of the same name.
            if (!seen.insert(name).second)
                eng::Log::Error("The driver extension " + name + " is linked in twice.");
            setup(*this);
        }
    };
    _session = std::make_unique<startup::GameSession>(*_backend, std::move(o));
}

HeadlessDriver::~HeadlessDriver() {
    // Nothing the teardown does belongs in the trace: the run ended with the last command.
    if (_logSink >= 0) eng::Log::RemoveSink(_logSink);
    // Last registered, first run, and while the session is still alive, so a hook can still reach
    // the world.
    for (auto it = _endHooks.rbegin(); it != _endHooks.rend(); ++it) (*it)();
    // The world and the runtime context go with the session; the backend's scratch folder
    // with the backend.
    _session.reset();
    // Goes after the session, which was built on a reference to it.
    _backend.reset();
}

eng::World& HeadlessDriver::World() {
    return _session->World();
}

CommandResult HeadlessDriver::Missing(const std::string& subsystem) {
    return CommandResult::Fail("needs the " + subsystem + ", which is not part of this driver yet");
}

eng::KeyValueStore& HeadlessDriver::Store() {
    return eng::KeyValueStore::Current();
}

// Later calls do nothing, even after a failed start, because _started is set before the attempt.
// Exceptions become _startError instead of reaching the caller.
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
    // The sink comes first, so that the start-up's own lines (a damaged store file's
    // warning) are in the trace.
    _logSink = eng::Log::AddSink([this](eng::LogLevel level, const std::string& text) {
        TraceRecord(_trace, "log").Add("level", eng::LogLevelName(level)).Add("text", text);
    });
    std::string error;
    // A failed start skips the start hooks.
    if (!_session->Start(error)) {
        _startError = "the start-up failed: " + error;
        return;
    }
    // Hooks may register further hooks; run until none is left.
    for (size_t i = 0; i < _startHooks.size(); ++i) {
        // Copied because a hook that registers another may make the vector reallocate, which would
        // destroy the function being run. The loop goes by index for the same reason.
        StartHook hook = _startHooks[i];
        hook(*this);
    }
}

// The last registration of a name wins, and the name no longer counts as pending.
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

std::optional<TraceWriter::Json> HeadlessDriver::LevelTable() {
    if (!_levelTable) return std::nullopt;
    return _levelTable(*this);
}

TraceWriter::Json HeadlessDriver::State() {
    TraceWriter::Json state = TraceWriter::Json::object();
    // All providers write into the same object, so a later one sees and may change the fields of
    // earlier ones.
    for (auto& provider : _stateProviders) provider(*this, state);
    return state;
}

// May run fewer frames than asked, since a stop request is checked before each one. A count of
// zero or less runs none.
void HeadlessDriver::RunFrames(int64_t count) {
    for (int64_t i = 0; i < count && !StopRequested(); ++i) {
        for (auto& hook : _beforeFrameHooks) hook();
        World().Step(_backend->FrameSeconds());
        for (auto& hook : _frameHooks) hook();
    }
}

glm::vec2 HeadlessDriver::ScreenSize() const {
    return {float(_options.screenWidth), float(_options.screenHeight)};
}

void HeadlessDriver::QueuePress(glm::vec2 p) {
    _backend->Input().Press(p);
}

void HeadlessDriver::QueueMove(glm::vec2 p) {
    _backend->Input().Move(p);
}

void HeadlessDriver::QueueRelease(glm::vec2 p) {
    _backend->Input().Release(p);
}

void HeadlessDriver::QueueBack() {
    _backend->Input().Back();
}

void HeadlessDriver::QueueKey(eng::KeyPress key) {
    _backend->Input().Key(key);
}

void HeadlessDriver::QueuePad(eng::PadButton button) {
    _backend->Input().Pad(button);
}

// Press and release get a frame each, so the game can see the pointer down before it goes up.
void HeadlessDriver::Tap(glm::vec2 p) {
    QueuePress(p);
    RunFrames(1);
    QueueRelease(p);
    RunFrames(1);
}

// Takes frames + 2 frames in all: one for the press, one per move and one for the release. Counts
// below 1 are raised to 1, which also keeps the division below valid.
void HeadlessDriver::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    if (frames < 1) frames = 1;
    QueuePress(from);
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        // From x 100 to 200 in 4 frames the moves go to 125, 150, 175 and 200, so the last one is
        // already at the release point.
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
        // For the command level, "level: no such index" stays as it is, but "levels missing" gets
        // the prefix, as the next character is neither a colon nor a space. The size test keeps
        // that character within the string.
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
        // Checked after a successful command too, because RunFrames returns early on a stop
        // without reporting an error.
        if (StopRequested()) {
            _trace.Error(r.line.number, "stopped: " + _stopReason, r.line.text);
            return 1;
        }
    }
    return 0;
}

void HeadlessDriver::RegisterPending() {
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
        // Must follow RegisterCommand, which removes the name from _pending.
        _pending.insert(command);
    }
}

}  // namespace headless
