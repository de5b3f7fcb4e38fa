// Bad input at the game's edges, through the whole game in the driver: script bytes that are
// not commands, a store file cut short while the game has it open, a broken translation
// table, a store that cannot be written. Each must end in its documented way, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SoakWalker.h"
#include "TraceTap.h"
#include "core/Storage.h"
#include "driver/HeadlessDriver.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "platform/store/SqliteStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using soak::Json;

// Runs the game with a trace kept as records.
class Game {
  public:
    explicit Game(headless::DriverOptions o = {}) : _out(&_tap) {
        _tap.onRecord = [this](const Json& r, const std::string& line, bool bad) {
            if (bad)
                badLines.push_back(line);
            else
                records.push_back(r);
        };
        driver = std::make_unique<headless::HeadlessDriver>(std::move(o), _out);
        driver->Start();
    }
    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver->RunScript(in);
    }
    std::vector<Json> Of(const std::string& type, const std::string& level = "") const {
        std::vector<Json> v;
        for (const auto& r : records)
            if (r["type"] == type && (level.empty() || r.value("level", "") == level))
                v.push_back(r);
        return v;
    }
    Json Last() const { return records.empty() ? Json() : records.back(); }

    std::vector<Json> records;
    std::vector<std::string> badLines;
    std::unique_ptr<headless::HeadlessDriver> driver;

  private:
    soak::TraceTap _tap;
    std::ostream _out;
};

// A folder of the test's own, gone afterwards. The process id keeps two test runs on one
// machine (two build trees) out of each other's files.
class Scratch {
  public:
    explicit Scratch(const std::string& name)
        : path(fs::path(::testing::TempDir()) /
               ("zindle-fault-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Scratch() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A play that touches the menus, a level, the clock and the store.
const char* kPlay =
    "frames 30\n"
    "button MainMenuLevelButtonPressed Normal\n"
    "seconds 1\n"
    "button LevelTile 1\n"
    "seconds 3\n"
    "swipe left\n"
    "seconds 1\n"
    "state\n";

// More of the same play, for a game already in it.
const char* kPlayOn =
    "button PlayingMenuPauseButtonPressed\n"
    "seconds 1\n"
    "button PausedMenuResumeButtonPressed\n"
    "seconds 1\n"
    "key back\n"
    "seconds 1\n"
    "button PausedMenuRestartButtonPressed\n"
    "seconds 3\n"
    "swipe up\n"
    "state\n";

// ---- scripts ----

// Lines of random bytes (NUL and invalid UTF-8 among them) between real commands: each
// script ends at its first line that is not a command, with an `error` record naming that
// line, and the same game takes the next script as if nothing had happened.
TEST(FaultScript, RandomBytesEndTheScriptAtTheirLineAndTheGameRunsOn) {
    eng::Log::SetEcho(false);
    Game game;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 300);
    for (int script = 0; script < 200; ++script) {
        std::string text = "frames 1\n";
        int garbageLine = 0;
        for (int line = 2; line <= 6; ++line) {
            if (rng() % 3 == 0 || line == 6) {
                std::string junk;
                for (int i = length(rng); i > 0; --i) {
                    char c = char(byte(rng));
                    junk += c == '\n' ? '\0' : c;
                }
                // A line that starts with a blank or '#' may still be a real (empty) line.
                junk[0] = char(0x80 | byte(rng));
                text += junk + "\n";
                garbageLine = line;
                break;
            }
            text += "state\n";
        }
        const size_t before = game.records.size();
        EXPECT_EQ(game.Run(text), 1) << "script " << script;
        ASSERT_GT(game.records.size(), before);
        const Json last = game.Last();
        EXPECT_EQ(last["type"], "error") << last.dump();
        EXPECT_EQ(last["line"], garbageLine) << last.dump();
    }
    EXPECT_TRUE(game.badLines.empty()) << game.badLines.front();
    EXPECT_EQ(game.Run(kPlay), 0) << game.Last().dump();
    EXPECT_EQ(game.Last()["game"], "Playing");
}

TEST(FaultScript, NulBytesAndVeryLongLines) {
    eng::Log::SetEcho(false);
    Game game;
    // A NUL in a comment is skipped with the comment; in a word it is part of the word.
    const std::string nul(1, '\0');
    EXPECT_EQ(game.Run("frames 1 # a NUL " + nul + " here\nstate" + nul + "\n"), 1);
    EXPECT_EQ(game.Last()["line"], 2);
    EXPECT_NE(game.Last()["text"].get<std::string>().find("unknown command"), std::string::npos);
    EXPECT_EQ(game.Run("frames 1" + nul + "\n"), 1);
    EXPECT_EQ(game.Last()["line"], 1);

    // A megabyte in one value go into the store and come back whole; a line as long
    // that is no command is one error, and the source it quotes is the line itself.
    const std::string big(1 << 20, 'z');
    EXPECT_EQ(game.Run("store-set big string " + big + "\nstore-get big\n"), 0);
    EXPECT_EQ(game.Last()["value"].get<std::string>().size(), big.size());
    EXPECT_EQ(game.Run(big + "\n"), 1);
    EXPECT_EQ(game.Last()["source"].get<std::string>().size(), big.size());
    EXPECT_EQ(game.Run(kPlay), 0) << game.Last().dump();
    EXPECT_TRUE(game.badLines.empty());
}

// ---- the store ----

// The store file is cut short (or emptied) while the game has it open. The session goes on
// with every value it wrote, whatever the file now refuses is an error in the log, and the
// next start sets a file it cannot read aside and starts from defaults.
TEST(FaultStore, FileCutShortMidSessionKeepsTheSessionGoing) {
    eng::Log::SetEcho(false);
    const std::string key = Storage::HIGHEST_LEVEL_ENABLED_KEY;
    for (const double keep : {0.0, 0.5}) {
        SCOPED_TRACE("kept " + std::to_string(keep) + " of the file");
        Scratch dir("cut-store");
        const fs::path db = dir.path / "progress.db";
        {
            headless::DriverOptions o;
            o.storePath = db.string();
            Game game(o);
            ASSERT_EQ(game.Run("store-set \"" + key + "\" int 5\n" + kPlay), 0);
            for (const char* suffix : {"", "-wal"}) {
                const fs::path f = db.string() + suffix;
                if (fs::exists(f)) fs::resize_file(f, uintmax_t(double(fs::file_size(f)) * keep));
            }
            const size_t before = game.records.size();
            EXPECT_EQ(game.Run("store-set \"" + key + "\" int 9\nstore-set other string x\n" +
                               kPlayOn + "store-get \"" + key + "\"\nstore-get other\n"),
                      0)
                << game.Last().dump();
            const auto gets = game.Of("store");
            ASSERT_GE(gets.size(), 2u);
            EXPECT_EQ(gets[gets.size() - 2]["value"], 9);
            EXPECT_EQ(gets.back()["value"], "x");
            for (size_t i = before; i < game.records.size(); ++i) {
                const Json& r = game.records[i];
                if (r["type"] == "log" && r["level"] == "error") {
                    EXPECT_NE(r["text"].get<std::string>().find("Key-value store"),
                              std::string::npos)
                        << r.dump();
                }
            }
            EXPECT_TRUE(game.badLines.empty());
        }
        // The next session starts, with what the file still holds or with a fresh store.
        headless::DriverOptions o;
        o.storePath = db.string();
        Game next(o);
        EXPECT_EQ(next.Run("store-get \"" + key + "\"\n" + kPlay), 0) << next.Last().dump();
        EXPECT_TRUE(next.Of("log", "error").empty()) << next.Of("log", "error").front().dump();
    }
}

// The driver is killed at a random moment of a session on a store file, again and again.
// Every write whose record reached the trace had returned, so the file holds it: each key
// reads back as last traced, but for at most one write that was under way when the process
// died. The file is never found damaged.
TEST(FaultStore, KilledAtAnyMomentKeepsEveryWriteThatReturned) {
    eng::Log::SetEcho(false);
    std::string script;
    {
        soak::WalkOptions o;
        o.seed = 77;
        o.unlockAll = true;
        o.frames = 1500;
        soak::Walker walk(o);
        ASSERT_TRUE(walk.Run()) << walk.Violations().front();
        script = walk.Script();
    }
    Scratch dir("killed");
    const fs::path scriptPath = dir.path / "walk.zscript";
    std::ofstream(scriptPath) << script;

    // Runs the driver on the walk; kills it once its trace has grown to `killAt` bytes,
    // unless that is 0. A session to be killed reads the walk from a pipe that stays open
    // until the kill: done with the walk, the driver waits for more, so a look at the trace
    // that comes late (a loaded machine) still finds it running.
    auto session = [&](const fs::path& store, const fs::path& trace, uintmax_t killAt) {
        int feed[2] = {-1, -1};
        if (killAt > 0) {
            if (pipe(feed) != 0) return -1;
            // Room for the whole walk, so that writing it never waits for the driver.
            fcntl(feed[1], F_SETPIPE_SZ, int(script.size() + 4096));
            if (fcntl(feed[1], F_GETPIPE_SZ) < int(script.size())) return -2;
        }
        const std::string args[] = {
            ZINDLE_HEADLESS_BIN, "--seed",  "77",           "--store",
            store.string(),      "--trace", trace.string(), killAt > 0 ? "-" : scriptPath.string()};
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (killAt > 0) {
            posix_spawn_file_actions_adddup2(&actions, feed[0], 0);
            posix_spawn_file_actions_addclose(&actions, feed[0]);
            posix_spawn_file_actions_addclose(&actions, feed[1]);
        }
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (killAt > 0) {
            close(feed[0]);
            if (spawned == 0 &&
                write(feed[1], script.data(), script.size()) != ssize_t(script.size())) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                close(feed[1]);
                return -2;
            }
        }
        if (spawned != 0) {
            if (killAt > 0) close(feed[1]);
            return -1;
        }
        int status = 0;
        while (killAt > 0 && waitpid(pid, &status, WNOHANG) == 0) {
            std::error_code ec;
            if (const uintmax_t size = fs::file_size(trace, ec); !ec && size >= killAt) {
                kill(pid, SIGKILL);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        waitpid(pid, &status, 0);  // fails harmlessly when reaped above
        if (killAt > 0) close(feed[1]);
        return status;
    };

    ASSERT_EQ(session(dir.path / "whole.db", dir.path / "whole.jsonl", 0), 0);
    const uintmax_t whole = fs::file_size(dir.path / "whole.jsonl");

    std::mt19937 rng(77);
    for (int kill = 0; kill < 4; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const fs::path store = dir.path / ("s" + std::to_string(kill) + ".db");
        const fs::path trace = dir.path / ("t" + std::to_string(kill) + ".jsonl");
        const int status = session(
            store, trace,
            uintmax_t(std::uniform_real_distribution<double>(0.02, 0.98)(rng) * double(whole)));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the session ended before it was killed";

        // The last value traced for every key. The trace's last line may be cut short. What
        // the session itself warned of (a store it could not use, a refused write) goes with a
        // failure.
        std::map<std::string, Json> written;
        std::string complaints;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            Json r = Json::parse(line, nullptr, false);
            if (r.is_discarded()) continue;
            if (r["type"] == "store") written[r["key"]] = r["value"];
            if (r["type"] == "log" && r.value("level", "") != "message")
                complaints += "\n  the session logged: " + r.value("text", "");
        }
        ASSERT_FALSE(written.empty());

        std::vector<std::string> logs;
        const int sink = eng::Log::AddSink([&](eng::LogLevel level, const std::string& text) {
            if (level != eng::LogLevel::Message) logs.push_back(text);
        });
        auto reopened = eng::SqliteStore::Open(store.string());
        eng::Log::RemoveSink(sink);
        EXPECT_TRUE(logs.empty()) << logs.front();
        std::string differing;
        int count = 0;
        for (const auto& [key, value] : written) {
            const auto v = reopened->Get(key);
            Json stored = nullptr;
            if (v && std::holds_alternative<int>(*v)) stored = std::get<int>(*v);
            if (v && std::holds_alternative<float>(*v))
                stored = headless::TraceWriter::Number(std::get<float>(*v));
            if (v && std::holds_alternative<std::string>(*v)) stored = std::get<std::string>(*v);
            if (stored != value) {
                ++count;
                differing +=
                    "\n  " + key + ": traced " + value.dump() + ", stored " + stored.dump();
            }
        }
        EXPECT_LE(count, 1) << differing << complaints;
    }
}

// A disk that fills up during a session, through the driver: every write the trace reports
// without an error before it is in the file afterwards, and the file is not set aside.
TEST(FaultStore, FullDiskKeepsEveryWriteReportedWithoutError) {
    eng::Log::SetEcho(false);
    Scratch dir("full");
    const fs::path store = dir.path / "progress.db", trace = dir.path / "trace.jsonl";
    const fs::path script = dir.path / "fill.zscript";
    {
        std::ofstream out(script);
        out << "frames 2\n";
        for (int i = 0; i < 60; ++i)
            out << "store-set \"key " << i << "\" string " << std::string(size_t(i + 1) * 900, 'v')
                << "\nstore-set \"small " << i << "\" int " << i << "\n";
    }
    // The trace comes through a pipe: the limit below holds for the driver's own files only.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files of the driver may not grow past 256 KiB: writes fail as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string args[] = {ZINDLE_HEADLESS_BIN, "--store", store.string(),
                                    script.string()};
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        close(pipeFds[0]);
        dup2(pipeFds[1], 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    {
        std::ofstream out(trace, std::ios::binary);
        char buffer[65536];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.write(buffer, n);
        close(pipeFds[0]);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A refused write logs its error just before its `store` record.
    std::map<std::string, Json> kept;
    int refused = 0;
    std::string lastError;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Json r = Json::parse(line, nullptr, false);
        if (r.is_discarded()) continue;
        if (r["type"] == "log" && r["level"] == "error") {
            lastError = r["text"];
            continue;
        }
        if (r["type"] == "store") {
            const std::string key = r["key"];
            if (lastError.find("\"" + key + "\"") != std::string::npos)
                ++refused;
            else
                kept[key] = r["value"];
        }
        lastError.clear();
    }
    EXPECT_GT(refused, 0) << "the disk never filled";
    EXPECT_GT(kept.size(), 20u);

    std::vector<std::string> logs;
    const int sink = eng::Log::AddSink([&](eng::LogLevel level, const std::string& text) {
        if (level != eng::LogLevel::Message) logs.push_back(text);
    });
    auto reopened = eng::SqliteStore::Open(store.string());
    eng::Log::RemoveSink(sink);
    EXPECT_TRUE(logs.empty()) << logs.front();
    ASSERT_NE(dynamic_cast<eng::SqliteStore*>(reopened.get()), nullptr);
    int missing = 0;
    for (const auto& [key, value] : kept) {
        const auto v = reopened->Get(key);
        Json stored = nullptr;
        if (v && std::holds_alternative<int>(*v)) stored = std::get<int>(*v);
        if (v && std::holds_alternative<float>(*v))
            stored = headless::TraceWriter::Number(std::get<float>(*v));
        if (v && std::holds_alternative<std::string>(*v)) stored = std::get<std::string>(*v);
        if (stored != value) ++missing;
    }
    EXPECT_EQ(missing, 0);
}

// ---- translations ----

struct TableCase {
    const char* name;
    const char* content;  // null: no file; "/": a folder in its place
    const char* says;     // in the one error
};

class FaultTranslations : public ::testing::TestWithParam<TableCase> {};

// A broken table gives one error that names the file and the fault; the game runs on (the
// labels are left without their translated text) through menus and a play.
TEST_P(FaultTranslations, OneClearErrorAndTheGameRunsOn) {
    eng::Log::SetEcho(false);
    const TableCase& c = GetParam();
    Scratch dir(std::string("tables-") + c.name);
    // The other resources stay where they are; only the table is replaced.
    const fs::path shipped = eng::Platform::ResourceFolder();
    for (const auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "translations.json")
            fs::create_symlink(fs::absolute(e.path()), dir.path / e.path().filename());
    const fs::path table = dir.path / "translations.json";
    if (c.content && std::string(c.content) == "/")
        fs::create_directory(table);
    else if (c.content)
        std::ofstream(table, std::ios::binary) << c.content;
    headless::DriverOptions options;
    options.resourceFolder = dir.path.string();

    Game game(options);
    EXPECT_EQ(game.Run(std::string(kPlay) + "language zh-Hans\nframes 10\nkey back\nseconds 1\n"),
              0)
        << game.Last().dump();
    const auto errors = game.Of("log", "error");
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1].dump());
    const std::string text = errors[0]["text"];
    EXPECT_NE(text.find(table.string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_TRUE(game.badLines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FaultTranslations,
    ::testing::Values(TableCase{"missing", nullptr, "does not exist"},
                      TableCase{"folder", "/", "is a directory"},
                      TableCase{"empty", "", "not valid JSON"},
                      TableCase{"cut", "{\"fonts\": {}, \"records\": [{\"id\": \"normal\", ",
                                "not valid JSON"},
                      TableCase{"bytes", "\xff\xfe{\x01", "not valid JSON"},
                      TableCase{"shape", "{\"fonts\": {}, \"records\": {\"id\": 1}}", "malformed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
