#pragma once
// Extending the headless driver
// =============================
//
// A subsystem (puzzle core, menus, services, renderer, ...) plugs into zindle-headless from a
// source file of its own in src/driver/ (every .cpp there is built into the driver; no list
// to edit). In that file, ZINDLE_DRIVER_EXTENSION(name) defines a function that the driver
// calls once for every run, once the run's game session has its store and services and
// before the game scene is built. Extensions run in the order of their names, so one may
// replace a command of another by sorting after it. The driver's own commands are extensions
// too: frames, seconds and state (FrameCommands.cpp), press, move, release, tap, drag, swipe
// and key (InputCommands.cpp), store-set and store-get (StoreCommands.cpp), and the `sound`,
// `anim` and `url` records (RuntimeRecords.cpp). Through the HeadlessDriver& it is given, an
// extension can:
//
//   (a) add or replace a script command:
//         driver.RegisterCommand(name, [](HeadlessDriver& d, const Args& args) -> CommandResult)
//       args are the words after the command name (quotes already removed); check them with
//       ScriptParser::ToNumber / ToInteger (CommandArgs::Expect and ::Point check the count
//       and screen points) and return CommandResult::Fail(text) to end the run
//       with an `error` record for that line (text is the record's `text`).
//       Commands the driver knows but cannot run yet (tap-cube, level, button, language,
//       ad-result, screenshot) fail with a "missing subsystem" error until an extension
//       registers them.
//   (b) add fields to every `state` record:
//         driver.AddStateFields([](HeadlessDriver& d, TraceWriter::Json& state) { ... })
//       Providers run in registration order and may rewrite a field an earlier one wrote:
//       the runtime's own extension, engine_ui (UiCommands.cpp), writes `camera` and `texts`
//       (labels by node name), which the menus refine from an extension named after it.
//   (c) write records: driver.Trace().Write("type", fields) stamps them with frame and time;
//       a record raised in frames of play is written field by field instead, which takes
//       no heap allocation: TraceRecord(driver.Trace(), "type").Add("key", value).Add(...).
//   (d) act once the scene is built, e.g. to find a component and subscribe to its events:
//         driver.OnStart([](HeadlessDriver& d) { ... })
//       A component's events go with the scene; for a static event that outlives the driver
//       use driver.Listen(Class::StaticEvent, fn), which stops listening when the driver ends
//       (several drivers run one after another in tests). driver.OnEnd(fn) for other cleanup.
//   and provide the `--levels` table with driver.SetLevelTable(fn returning a JSON array).
//
// Frames and input for commands: driver.RunFrames(n), driver.QueuePress/Move/Release/Back,
// driver.Tap(p), driver.Drag(from, to, frames), driver.ScreenSize(), driver.World(),
// driver.Store(), driver.Options().
//
// Example: a cut-down form of PuzzleCommands.cpp, the puzzle core's extension, with the same
// calls it makes:
//
//   #include "core/GameCore.h"
//   #include "driver/DriverExtension.h"
//   #include "engine/scene/World.h"
//
//   namespace headless {
//   ZINDLE_DRIVER_EXTENSION(puzzle) {
//       driver.RegisterCommand("level", [](HeadlessDriver& d, const Args& args) {
//           auto index = args.size() == 1 ? ScriptParser::ToInteger(args[0]) : std::nullopt;
//           if (!index) return CommandResult::Fail("expected: level INDEX");
//           GameCore* core = d.World().FindComponent<GameCore>(true);
//           if (!core) return CommandResult::Fail("the scene has no GameCore");
//           if (*index < 0 || *index >= int64_t(core->Levels.size()))
//               return CommandResult::Fail("no level " + args[0]);
//           core->StartLevel(core->Levels[size_t(*index)].get());
//           return CommandResult::Ok();
//       });
//       driver.AddStateFields([](HeadlessDriver& d, TraceWriter::Json& state) {
//           GameCore* core = d.World().FindComponent<GameCore>(true);
//           if (core && core->CurrentLevel)
//               state["secondsLeft"] = TraceWriter::Number(core->CurrentLevel->SecondsLeft);
//       });
//       driver.OnStart([](HeadlessDriver& d) {
//           GameCore* core = d.World().FindComponent<GameCore>(true);
//           if (!core) return;
//           core->LevelFinishedEvent.Add([&d, core] {
//               d.Trace().Write("LevelFinishedEvent",
//                               {{"level", core->CurrentLevel->ArrayIndex}});
//           });
//       });
//   }
//   }  // namespace headless
//
// A failing command's record reads "<command>: <text>", e.g.
//   {"frame":0,"t":0.0,"type":"error","line":3,"text":"level: expected: level INDEX",
//    "source":"level x"}
//
// Listeners on the scene's components live as long as the scene, which the driver owns, so
// capturing the driver by reference in them is safe. UiCommands.cpp is a complete extension.

#include "driver/ExtensionRegistry.h"
#include "driver/HeadlessDriver.h"
#include "driver/TraceRecord.h"

#define ZINDLE_DRIVER_EXTENSION(name)                                             \
    static void ZindleDriverExtension_##name(::headless::HeadlessDriver& driver); \
    [[maybe_unused]] static const bool zindleDriverExtensionAdded_##name =        \
        ::headless::ExtensionRegistry::Add(#name, &ZindleDriverExtension_##name); \
    static void ZindleDriverExtension_##name([[maybe_unused]] ::headless::HeadlessDriver& driver)
