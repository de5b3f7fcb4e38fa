#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "driver/DriverOptions.h"
#include "driver/ScriptParser.h"
#include "driver/TraceWriter.h"
#include "engine/scene/Event.h"
#include "engine/scene/Subscription.h"
#include "engine/system/Input.h"
#include "engine/system/Math.h"

namespace eng {
class World;
class KeyValueStore;
}  // namespace eng
namespace platform {
class HeadlessBackend;
}
namespace startup {
class GameSession;
}

namespace headless {

// What a script command reports: success, or the text of the `error` record that ends the run.
class CommandResult {
  public:
    static CommandResult Ok() { return CommandResult(); }
    static CommandResult Fail(std::string text) {
        CommandResult r;
        r._failed = true;
        r._error = text.empty() ? "failed" : std::move(text);
        return r;
    }
    bool ok() const { return !_failed; }
    const std::string& error() const { return _error; }

  private:
    bool _failed = false;
    std::string _error;
};

class HeadlessDriver;
using Args = std::vector<std::string>;
using CommandHandler = std::function<CommandResult(HeadlessDriver&, const Args&)>;
using StateProvider = std::function<void(HeadlessDriver&, TraceWriter::Json& state)>;
using StartHook = std::function<void(HeadlessDriver&)>;
using LevelTableProvider = std::function<TraceWriter::Json(HeadlessDriver&)>;

// Runs the game scene without a window: a game session (startup/GameSession.h) on the
// headless backend (platform/headless), fed input from a script, with what happens written
// as trace records. Subsystems extend it through DriverExtension.h.
//
// The session, and with it a fresh runtime context, exists from construction to destruction:
// every driver starts from the same state, and nothing it set outlives it.
class HeadlessDriver {
  public:
    // The longest waits one `frames` or `seconds` line may ask for.
    static constexpr int64_t kMaxFrames = 10000000;
    static constexpr double kMaxSeconds = 86400;

    HeadlessDriver(DriverOptions options, std::ostream& trace);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Starts the session (platform facts, store, services), registers the commands (every
    // extension), builds the game scene and runs the start hooks. Called once. An exception
    // on the way is kept (StartError) and makes RunScript fail at once with an `error`
    // record for line 0.
    void Start();
    const std::string& StartError() const { return _startError; }
    // Runs a script to its end or to the first failing command. Returns the exit status:
    // 0 when every command succeeded, 1 otherwise (the trace then ends with an `error`).
    int RunScript(std::istream& script);
    // Runs one parsed command; failures are returned, not written.
    CommandResult Execute(const ScriptLine& line);
    // The `--levels` table, or none when no subsystem provides it.
    std::optional<TraceWriter::Json> LevelTable();

    // ---- for extensions ----
    eng::World& World();
    TraceWriter& Trace() { return _trace; }
    const DriverOptions& Options() const { return _options; }
    eng::KeyValueStore& Store();

    // Adds a command, or replaces the handler of that name (the last registration wins).
    void RegisterCommand(const std::string& name, CommandHandler handler);
    bool HasCommand(const std::string& name) const { return _commands.count(name) != 0; }
    // Commands that still answer "missing subsystem" (no extension has registered them).
    const std::set<std::string>& PendingCommands() const { return _pending; }
    // Each provider adds its fields to every `state` record, in registration order.
    void AddStateFields(StateProvider provider);
    // Runs once the scene is built.
    void OnStart(StartHook hook);
    // Runs when the driver ends, before the scene is taken down (nothing it writes reaches
    // the trace).
    void OnEnd(std::function<void()> fn) { _endHooks.push_back(std::move(fn)); }
    // Listens to an event that outlives the driver (a static one) for as long as the driver
    // runs. Events of the scene's components need no such care: they go with the scene.
    template <class... A, class F>
    void Listen(eng::Event<A...>& event, F&& fn) {
        auto listening = std::make_shared<eng::Subscription>(event.Subscribe(std::forward<F>(fn)));
        OnEnd([listening] { listening->Reset(); });
    }
    void SetLevelTable(LevelTableProvider provider) { _levelTable = std::move(provider); }
    // Runs after every frame the driver steps; a window build draws and shows the frame here.
    void OnFrame(std::function<void()> fn) { _frameHooks.push_back(std::move(fn)); }
    // Runs before every frame the driver steps (a benchmark's clock starts here).
    void BeforeFrame(std::function<void()> fn) { _beforeFrameHooks.push_back(std::move(fn)); }
    // Ends the script before its next command (and runs no further frames): RunScript then
    // returns 1 with an `error` record giving the reason, e.g. the window was closed.
    void RequestStop(std::string reason) { _stopReason = std::move(reason); }
    bool StopRequested() const { return !_stopReason.empty(); }
    TraceWriter::Json State();

    // Frames and input, as the built-in commands use them.
    void RunFrames(int64_t count);
    float FrameTime() const { return _options.dt; }
    glm::vec2 ScreenSize() const;
    // Queued for the next frame; on touch platforms the primary touch moves with the pointer.
    void QueuePress(glm::vec2 p);
    void QueueMove(glm::vec2 p);
    void QueueRelease(glm::vec2 p);
    void QueueBack();
    void QueueKey(eng::KeyPress key);
    void QueuePad(eng::PadButton button);
    // Press in one frame, release in the next (runs both frames).
    void Tap(glm::vec2 p);
    // Press at `from` in one frame, move in `frames` frames to `to`, release there in the
    // frame after (runs frames + 2 frames).
    void Drag(glm::vec2 from, glm::vec2 to, int frames);

    // Reports a missing subsystem: the error that commands which need it give until it is
    // built into the driver.
    static CommandResult Missing(const std::string& subsystem);

  private:
    void StartUp();
    void RegisterPending();

    DriverOptions _options;
    TraceWriter _trace;
    // The session goes before the backend whose pieces it installed.
    std::unique_ptr<platform::HeadlessBackend> _backend;
    std::unique_ptr<startup::GameSession> _session;
    std::map<std::string, CommandHandler> _commands;
    std::set<std::string> _pending;
    std::vector<StateProvider> _stateProviders;
    std::vector<StartHook> _startHooks;
    LevelTableProvider _levelTable;
    std::vector<std::function<void()>> _endHooks;
    std::vector<std::function<void()>> _frameHooks;
    std::vector<std::function<void()>> _beforeFrameHooks;
    std::string _stopReason;
    std::string _startError;
    bool _started = false;
    int _logSink = -1;
};

}  // namespace headless
