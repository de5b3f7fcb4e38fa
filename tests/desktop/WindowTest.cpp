// The window build end to end: a virtual X server of the test's own, the game playing
// driver scripts through its real window, and the screenshots it saves read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/ImageData.h"
#include "engine/system/Math.h"
#include "engine/system/Platform.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        fs::path p = fs::path(dir) / name;
        if (!dir.empty() && ::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return std::nullopt;
}

// Starts `argv` with extra environment, standard output and error into files, standard
// input from /dev/null. Returns the process id (-1 when it cannot be started).
pid_t Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const fs::path& out, const fs::path& err) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        const int i = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i >= 0) ::dup2(i, 0);
        if (o >= 0) ::dup2(o, 1);
        if (e >= 0) ::dup2(e, 2);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// The exit status of `pid`, once it has ended (128 + signal when killed); kills it when it
// is still running at `deadline`.
int Wait(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    if (pid < 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::chrono::steady_clock::time_point In(int seconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// Runs `argv` to its end as Start does; kills it after `timeoutSeconds`. Returns the exit
// status.
int Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const fs::path& out, const fs::path& err, int timeoutSeconds) {
    return Wait(Start(argv, env, out, err), In(timeoutSeconds));
}

// A virtual X server that picks a free display itself (-displayfd), stopped at the end.
class VirtualDisplay {
  public:
    bool Start(std::string& why) {
        auto xvfb = FindProgram("Xvfb");
        if (!xvfb) {
            why = "Xvfb is not installed (Debian package xvfb)";
            return false;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::close(fds[0]);
            const int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            ::execl(xvfb->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        std::string number;
        while (::poll(&p, 1, 15000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not report a display";
            Stop();
            return false;
        }
        _display = ":" + number;
        return true;
    }
    void Stop() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        _pid = -1;
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& Display() const { return _display; }

  private:
    pid_t _pid = -1;
    std::string _display;
};

struct GameRun {
    int status = -1;
    std::vector<Json> trace;
    std::string errors;

    std::vector<Json> Records(const std::string& type) const {
        std::vector<Json> out;
        for (auto& r : trace)
            if (r.value("type", "") == type) out.push_back(r);
        return out;
    }
    Json LastState() const {
        auto states = Records("state");
        return states.empty() ? Json() : states.back();
    }
};

// ---- pictures ----

eng::ImageData Picture(const fs::path& file) {
    auto image = eng::Platform::LoadImage(file.string());
    return image ? *image : eng::ImageData{};
}

// What stands out from the background, which is smooth (a gradient, darker corners): the
// share of pixels that differ noticeably from the middle colour of their row, and the
// number of distinct colours (4 bits a channel) among them. A blank frame, or one of the
// background alone, has neither.
struct Variety {
    double offBackground = 0;
    size_t colours = 0;
};
Variety VarietyOf(const eng::ImageData& im) {
    std::set<uint32_t> colours;
    size_t off = 0;
    std::vector<uint8_t> channel(size_t(im.width));
    for (int y = 0; y < im.height; ++y) {
        const uint8_t* row = &im.rgba[size_t(y) * size_t(im.width) * 4];
        int middle[3];
        for (int k = 0; k < 3; ++k) {
            for (int x = 0; x < im.width; ++x) channel[size_t(x)] = row[x * 4 + k];
            std::nth_element(channel.begin(), channel.begin() + im.width / 2, channel.end());
            middle[k] = channel[size_t(im.width / 2)];
        }
        for (int x = 0; x < im.width; ++x) {
            const uint8_t* p = &row[x * 4];
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(p[k]) - middle[k]));
            if (d <= 40) continue;
            ++off;
            colours.insert((uint32_t(p[0] >> 4) << 8) | (uint32_t(p[1] >> 4) << 4) |
                           uint32_t(p[2] >> 4));
        }
    }
    const size_t n = size_t(im.width) * size_t(im.height);
    return {n ? double(off) / double(n) : 0, colours.size()};
}

// Share of pixels of `a` and `b` (same size) whose colours differ noticeably.
double DifferentShare(const eng::ImageData& a, const eng::ImageData& b) {
    if (a.width != b.width || a.height != b.height || a.Empty()) return 1.0;
    size_t diff = 0;
    const size_t n = size_t(a.width) * size_t(a.height);
    for (size_t i = 0; i < n; ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(int(a.rgba[i * 4 + k]) - int(b.rgba[i * 4 + k])));
        if (d > 40) ++diff;
    }
    return double(diff) / double(n);
}

// ---- the fixture: one display and one played session for the whole suite ----

class WindowTest : public ::testing::Test {
  protected:
    static inline VirtualDisplay* display = nullptr;
    static inline std::string skipReason;
    static inline fs::path dir;

    static void SetUpTestSuite() {
        display = new VirtualDisplay;
        if (!display->Start(skipReason)) return;
        dir = fs::temp_directory_path() / ("zindle-window-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
        if (!dir.empty() && !std::getenv("ZINDLE_KEEP_TEST_FILES")) fs::remove_all(dir);
    }
    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << "no virtual display: " << skipReason;
    }

  public:
    // The game's command line and environment for a run on the display that reads the
    // script dir/<name>.zscript and writes the trace dir/<name>.jsonl; data in dir/<data>.
    struct Command {
        std::vector<std::string> argv;
        std::map<std::string, std::string> env;
        fs::path script, trace, out, err;
    };
    static Command GameCommand(const std::string& name, const std::string& data,
                               const std::vector<std::string>& extra,
                               std::map<std::string, std::string> env) {
        Command c;
        c.script = dir / (name + ".zscript");
        c.trace = dir / (name + ".jsonl");
        c.out = dir / (name + ".out");
        c.err = dir / (name + ".err");
        c.argv = {ZINDLE_GAME,  "--hidden",
                  "--size",     "540x960",
                  "--seed",     "7",
                  "--data-dir", (dir / data).string(),
                  "--script",   c.script.string(),
                  "--trace",    c.trace.string()};
        c.argv.insert(c.argv.end(), extra.begin(), extra.end());
        env["DISPLAY"] = display->Display();
        env["XDG_DATA_HOME"] = (dir / "xdg").string();
        env["SDL_AUDIODRIVER"] = "dummy";  // the mixer runs, nothing is heard
        // The software GL driver and D-Bus keep allocations past exit and unload before the
        // leak check can name them (and its tracer trips over the driver's threads), so a
        // sanitizer build of the game checks memory errors here but not leaks; the same
        // game code runs under the leak check in the headless tests.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env["ASAN_OPTIONS"] =
            std::string(asan && *asan ? asan + std::string(":") : "") + "detect_leaks=0";
        c.env = std::move(env);
        return c;
    }
    static GameRun Finished(const Command& c, int status) {
        GameRun run;
        run.status = status;
        std::ifstream t(c.trace);
        for (std::string line; std::getline(t, line);)
            if (!line.empty()) run.trace.push_back(Json::parse(line, nullptr, false));
        std::ifstream e(c.err);
        run.errors.assign(std::istreambuf_iterator<char>(e), {});
        return run;
    }

    // Runs the game on the display with `script`; data in dir/<data>.
    static GameRun Play(const std::string& name, const std::string& script, const std::string& data,
                        std::vector<std::string> extra = {},
                        std::map<std::string, std::string> env = {}) {
        const Command c = GameCommand(name, data, extra, std::move(env));
        std::ofstream(c.script) << script;
        return Finished(c, Spawn(c.argv, c.env, c.out, c.err, 300));
    }

    // A game whose script is written while it plays, so that what it is sent next can depend
    // on what it has shown: its script is a named pipe (the driver runs each line as it
    // arrives) and its trace is flushed after every record. The script ends, and the game
    // with it, at Finish.
    class LiveGame {
      public:
        LiveGame(const std::string& name, const std::string& data)
            : _command(GameCommand(name, data, {}, {})), _deadline(In(300)) {
            fs::remove(_command.script);
            if (::mkfifo(_command.script.c_str(), 0600) != 0) return;
            // Read and write: opening needs no reader yet, and a game that stops reading
            // early leaves the writes in the pipe instead of failing them.
            _pipe = ::open(_command.script.c_str(), O_RDWR | O_CLOEXEC);
            if (_pipe >= 0) _pid = Start(_command.argv, _command.env, _command.out, _command.err);
        }
        ~LiveGame() {
            if (_pipe >= 0) ::close(_pipe);
            if (_pid > 0) Wait(_pid, std::chrono::steady_clock::now());
        }
        bool Started() const { return _pid > 0; }
        void Send(const std::string& lines) {
            for (size_t done = 0; done < lines.size();) {
                const ssize_t n = ::write(_pipe, lines.data() + done, lines.size() - done);
                if (n <= 0) return;
                done += size_t(n);
            }
        }
        // The next `state` record the game writes; null when it ends or time runs out first.
        Json NextState() {
            while (std::chrono::steady_clock::now() < _deadline) {
                std::ifstream t(_command.trace, std::ios::binary);
                t.seekg(std::streamoff(_read));
                for (std::string line; std::getline(t, line) && !t.eof();) {
                    _read += line.size() + 1;
                    Json r = Json::parse(line, nullptr, false);
                    if (!r.is_discarded() && r.value("type", "") == "state") return r;
                }
                int status = 0;
                if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                    _pid = -1;
                    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                    return Json();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return Json();
        }
        // Ends the script and waits for the game to end.
        GameRun Finish() {
            if (_pipe >= 0) ::close(_pipe);
            _pipe = -1;
            if (_pid > 0) _status = Wait(_pid, _deadline);
            _pid = -1;
            return Finished(_command, _status);
        }

      private:
        Command _command;
        std::chrono::steady_clock::time_point _deadline;
        int _pipe = -1;
        pid_t _pid = -1;
        int _status = -1;
        size_t _read = 0;  // bytes of the trace read so far, whole lines only
    };

  protected:
    static std::string Shot(const std::string& name) {
        return "screenshot " + (dir / (name + ".png")).string() + "\n";
    }
};

// Everything up to a level in play: the main menu, the Normal list, level 2 started from
// its tile (level 2 opened beforehand through the store).
std::string ToLevel(const std::function<std::string(const std::string&)>& shot) {
    return "store-set \"Highest Level Enabled\" int 1\n"
           "frames 30\n" +
           shot("main-menu") +
           "button MainMenuLevelButtonPressed Normal\n"
           "seconds 1\n" +
           shot("levels") +
           "button LevelTile 2\n"
           "seconds 3\n" +
           shot("level");
}

// Plays the level to its end from what the window shows: each round reads the cubes a tap
// can reach from the game's state, then turns a reachable pair of one colour, or the block
// when there is none. Returns false (with the reason) when the level was not won.
bool SolveLive(WindowTest::LiveGame& game, std::string& why) {
    for (int round = 0; round < 16; ++round) {
        game.Send("state\n");
        const Json state = game.NextState();
        if (state.is_null()) {
            const GameRun run = game.Finish();
            why = "round " + std::to_string(round) + ": the game ended with status " +
                  std::to_string(run.status) + ": " + run.errors.substr(0, 2000);
            return false;
        }
        if (state.value("game", "") == "Played") return true;
        std::map<int, std::vector<Json>> reachable;
        for (auto& c : state["cubes"])
            if (c.value("reachable", false)) reachable[c["color"].get<int>()].push_back(c);
        std::string moves = "swipe left\nseconds 1\n";
        for (auto& [colour, cubes] : reachable)
            if (cubes.size() >= 2) {
                moves.clear();
                for (int k = 0; k < 2; ++k)
                    moves += "tap-cube " + std::to_string(cubes[k]["x"].get<int>()) + " " +
                             std::to_string(cubes[k]["y"].get<int>()) + " " +
                             std::to_string(cubes[k]["z"].get<int>()) + "\nseconds 0.5\n";
                moves += "seconds 0.5\n";
                break;
            }
        game.Send(moves);
    }
    why = "the level was not won in 16 rounds";
    return false;
}

TEST_F(WindowTest, MenusLevelWinAndChineseLanguageScreenAreDrawnAndProgressSurvives) {
    // One session: the menus and the level are drawn, the level is won by taps through the
    // window, then the won screen is shared and the language changed.
    LiveGame game("session", "session-data");
    ASSERT_TRUE(game.Started()) << "cannot start the game with a script pipe";
    game.Send(ToLevel(Shot));
    std::string why;
    ASSERT_TRUE(SolveLive(game, why)) << why;
    game.Send("seconds 2\n" + Shot("won") +
              "button PlayedMenuShareButtonPressed\n"
              "frames 1\n"
              "button PlayedMenuBackButtonPressed\n"
              "seconds 1\n"
              "button AdventuresMenuBackButtonPressed\n"
              "seconds 1\n"
              "button MainMenuBottomButtonPressed Languages\n"
              "seconds 1\n" +
              Shot("languages-en") +
              "button LanguageSelectButtonPressed ChineseSimplified\n"
              "seconds 1\n" +
              Shot("languages-zh") + "state\n");
    GameRun run = game.Finish();
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.LastState().value("game", ""), "Languages");

    std::map<std::string, eng::ImageData> shots;
    for (const char* name :
         {"main-menu", "levels", "level", "won", "languages-en", "languages-zh"}) {
        shots[name] = Picture(dir / (std::string(name) + ".png"));
        ASSERT_EQ(shots[name].width, 540) << name;
        ASSERT_EQ(shots[name].height, 960) << name;
        const Variety v = VarietyOf(shots[name]);
        EXPECT_GT(v.offBackground, 0.03) << name << " is nearly one colour";
        EXPECT_GT(v.colours, 12u) << name << " has almost no colours";
    }
    // The shared picture is the won screen as it stood, not the packaged one.
    const eng::ImageData shared = Picture(dir / "session-data" / "tmp.png");
    ASSERT_EQ(shared.width, 540);
    ASSERT_EQ(shared.height, 960);
    EXPECT_LT(DifferentShare(shared, shots["won"]), 0.02);
    // Each step shows a different picture.
    EXPECT_GT(DifferentShare(shots["main-menu"], shots["level"]), 0.05);
    EXPECT_GT(DifferentShare(shots["levels"], shots["level"]), 0.05);
    EXPECT_GT(DifferentShare(shots["level"], shots["won"]), 0.05);
    EXPECT_GT(DifferentShare(shots["languages-en"], shots["languages-zh"]), 0.003);

    // The Chinese labels come from the Chinese font: without it, the same screen shows
    // the Latin font's empty boxes (or nothing) in their place, and looks different.
    GameRun noFont = Play("no-cjk-font",
                          "frames 30\n"
                          "button MainMenuBottomButtonPressed Languages\n"
                          "seconds 1\n" +
                              Shot("languages-zh-no-font"),
                          "no-font-data", {"--language", "zh-Hans"},
                          {{"ZINDLE_FONT_CJK", (dir / "missing.ttf").string()}});
    ASSERT_EQ(noFont.status, 0) << noFont.errors;
    const eng::ImageData boxes = Picture(dir / "languages-zh-no-font.png");
    EXPECT_GT(DifferentShare(shots["languages-zh"], boxes), 0.003);

    // A later start finds the won level's progress and the chosen language.
    GameRun again = Play("restart",
                         "frames 5\n"
                         "store-get \"Highest Level Enabled\"\n"
                         "store-get qor_settings_language\n"
                         "state\n",
                         "session-data");
    ASSERT_EQ(again.status, 0) << again.errors;
    std::map<std::string, Json> stored;
    for (auto& r : again.Records("store")) stored[r["key"].get<std::string>()] = r["value"];
    EXPECT_GE(stored["Highest Level Enabled"].get<int>(), 2);
    EXPECT_EQ(stored["qor_settings_language"], "ChineseSimplified");
    EXPECT_EQ(again.LastState().value("language", ""), "zh-Hans");
}

// The pause screen pressed while a level's instruction panel is up hides the panel: the
// screen looks the same as a pause over a level without one, in either orientation.
TEST_F(WindowTest, PauseScreenHidesTheInstructionPanelUnderIt) {
    for (const char* size : {"540x960", "960x540"}) {
        SCOPED_TRACE(size);
        std::map<int, eng::ImageData> paused;
        for (int level : {4, 1}) {  // a first Gravity level asks first; level 1 does not
            const std::string name =
                std::string("pause-") + size + "-level" + std::to_string(level);
            GameRun run = Play(name,
                               "level " + std::to_string(level) +
                                   "\n"
                                   "seconds 1\n"
                                   "button PlayingMenuPauseButtonPressed\n"
                                   "seconds 1\n" +
                                   Shot(name) + "state\n",
                               name + "-data", {"--size", size});
            ASSERT_EQ(run.status, 0) << run.errors;
            const Json state = run.LastState();
            ASSERT_EQ(state.value("game", ""), "Paused");
            ASSERT_EQ(state.value("prep", ""), level == 4 ? "Instruction" : "Done");
            paused[level] = Picture(dir / (name + ".png"));
        }
        EXPECT_GT(VarietyOf(paused[4]).offBackground, 0.03);  // the pause screen is drawn
        EXPECT_LT(DifferentShare(paused[4], paused[1]), 0.001);
    }
}

// The mean colour of the 5 x 5 pixels about a point given from the bottom left, as the
// script's pointer is (the picture's rows run from the top).
glm::vec3 MeanAround(const eng::ImageData& im, int x, int y) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = x + dx, row = im.height - 1 - (y + dy);
            if (px < 0 || row < 0 || px >= im.width || row >= im.height) continue;
            const uint8_t* p = &im.rgba[(size_t(row) * size_t(im.width) + size_t(px)) * 4];
            sum += glm::vec3(p[0], p[1], p[2]);
            ++n;
        }
    return n ? sum / float(n) : sum;
}

TEST_F(WindowTest, AMouseRestingOnAButtonLightensIt) {
    // The settings gear in the main menu's upper right corner: its left part, clear of the
    // glyph (the button is 120 units square, 100 and 110 units in from the corner, at about
    // half a pixel a unit in this window).
    const int x = 540 - 65, y = 960 - 51;
    GameRun run = Play("hover",
                       "frames 30\n" + Shot("hover-before") + "move " + std::to_string(x) + " " +
                           std::to_string(y) + "\nframes 2\n" + Shot("hover-on") +
                           "move 270 20\nframes 2\n" + Shot("hover-off"),
                       "hover-data", {"--size", "540x960"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const glm::vec3 before = MeanAround(Picture(dir / "hover-before.png"), x, y);
    const glm::vec3 on = MeanAround(Picture(dir / "hover-on.png"), x, y);
    const glm::vec3 off = MeanAround(Picture(dir / "hover-off.png"), x, y);
    EXPECT_GT(on.r + on.g + on.b, before.r + before.g + before.b + 15.0f)
        << "before " << before.r << ", " << before.g << ", " << before.b << "; on " << on.r << ", "
        << on.g << ", " << on.b;
    EXPECT_LT(glm::length(off - before), 3.0f) << "the mouse moved away";
}

// The pixels of `region` (left, top, width, height, rows from the top) that `after` shows
// differently from `before`, as a mask over the region, and the box they fill.
struct Changed {
    int x = 0, y = 0, width = 0, height = 0;  // the region
    std::vector<bool> mask;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // of the changed pixels

    Changed(const eng::ImageData& before, const eng::ImageData& after, int rx, int ry, int rw,
            int rh)
        : x(rx), y(ry), width(rw), height(rh), mask(size_t(rw * rh), false) {
        for (int j = 0; j < rh; ++j)
            for (int i = 0; i < rw; ++i) {
                const size_t at = (size_t(ry + j) * size_t(before.width) + size_t(rx + i)) * 4;
                int d = 0;
                for (int k = 0; k < 3; ++k)
                    d = std::max(d, std::abs(int(before.rgba[at + k]) - int(after.rgba[at + k])));
                if (d <= 60) continue;
                mask[size_t(j * rw + i)] = true;
                minX = std::min(minX, i), maxX = std::max(maxX, i);
                minY = std::min(minY, j), maxY = std::max(maxY, j);
            }
    }
    bool At(int i, int j) const {
        return i >= 0 && j >= 0 && i < width && j < height && mask[size_t(j * width + i)];
    }
    // Changed pixels in the square of `side` at a corner of the box (0 lower left ... 3).
    int InCorner(int corner, int side) const {
        int n = 0;
        const int ox = corner & 1 ? maxX - side + 1 : minX,
                  oy = corner & 2 ? maxY - side + 1 : minY;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) n += At(ox + i, oy + j);
        return n;
    }
};

// The focus ring is drawn round the shape of what it surrounds: a circle round the round
// settings button, round corners round the main menu's Normal button, not a square frame.
TEST_F(WindowTest, TheFocusRingFollowsTheShapeOfItsButton) {
    GameRun run = Play("focus-ring",
                       "frames 30\n" + Shot("focus-none") +
                           // Tab shows the ring and moves it off Normal; back twice is the gear.
                           "key tab\nframes 1\nkey shift+tab\nframes 1\nkey shift+tab\n"
                           "frames 2\nstate\n" +
                           Shot("focus-gear") + "key tab\nframes 2\nstate\n" + Shot("focus-normal"),
                       "focus-ring-data", {"--size", "540x960"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto states = run.Records("state");
    ASSERT_EQ(states.size(), 2u);
    ASSERT_EQ(states[0]["focus"].value("button", ""),
              "SafeArea/ConnectedMenus/MainMenu/MainMenuSettingsButton");
    ASSERT_EQ(states[1]["focus"].value("button", ""),
              "SafeArea/ConnectedMenus/MainMenu/MainMenuNormalMenu");
    const eng::ImageData none = Picture(dir / "focus-none.png");
    ASSERT_EQ(none.width, 540);

    // The gear, in the top right corner: the ring's pixels lie on a circle, none in the
    // corners of the square round it.
    const Changed gear(none, Picture(dir / "focus-gear.png"), 380, 0, 160, 160);
    ASSERT_GT(gear.maxX, gear.minX + 30) << "no ring round the gear";
    const float side = float(gear.maxX - gear.minX + 1);
    EXPECT_NEAR(float(gear.maxY - gear.minY + 1), side, 2.0f);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(gear.InCorner(corner, int(side * 0.12f)), 0) << "corner " << corner;
    const glm::vec2 middle(0.5f * float(gear.minX + gear.maxX),
                           0.5f * float(gear.minY + gear.maxY));
    int off = 0, on = 0;
    for (int j = 0; j < gear.height; ++j)
        for (int i = 0; i < gear.width; ++i) {
            if (!gear.At(i, j)) continue;
            ++on;
            const float r = glm::length(glm::vec2(float(i), float(j)) - middle);
            off += r > 0.5f * side + 1.5f || r < 0.5f * side - 7.0f;
        }
    EXPECT_LT(off, on / 50) << on << " ring pixels, " << off << " off the circle";

    // Normal, a wide button with round corners: the ring runs along its edges and rounds
    // its corners.
    const Changed normal(none, Picture(dir / "focus-normal.png"), 60, 350, 420, 130);
    ASSERT_GT(normal.maxX, normal.minX + 150) << "no ring round Normal";
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(normal.InCorner(corner, 4), 0) << "corner " << corner;
    const int midX = (normal.minX + normal.maxX) / 2, midY = (normal.minY + normal.maxY) / 2;
    EXPECT_TRUE(normal.At(midX, normal.minY + 1) && normal.At(midX, normal.maxY - 1) &&
                normal.At(normal.minX + 1, midY) && normal.At(normal.maxX - 1, midY));
}

TEST_F(WindowTest, LandscapeWindowDrawsTheMainMenu) {
    GameRun run = Play("landscape", "frames 30\n" + Shot("landscape"), "landscape-data",
                       {"--size", "960x540"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const eng::ImageData im = Picture(dir / "landscape.png");
    EXPECT_EQ(im.width, 960);
    EXPECT_EQ(im.height, 540);
    EXPECT_GT(VarietyOf(im).offBackground, 0.03);
}

TEST_F(WindowTest, ScriptFailuresEndTheGameWithTheDriversStatus) {
    struct Case {
        const char* name;
        std::string script;
        int status;
        std::string error;  // part of the error record's text
    };
    const Case cases[] = {
        {"unknown-command", "frames 2\nfly away\n", 1, "unknown command"},
        {"screenshot-no-folder",
         "frames 2\nscreenshot " + (dir / "no/such/folder/x.png").string() + "\n", 1,
         "cannot write"},
        {"screenshot-no-file", "screenshot\n", 1, "expected: screenshot FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run = Play(c.name, c.script, "failure-data");
        EXPECT_EQ(run.status, c.status) << run.errors;
        auto errors = run.Records("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].value("text", "").find(c.error), std::string::npos) << errors[0].dump();
    }

    // A script file that cannot be read is a bad option (status 2).
    std::vector<std::string> argv = {ZINDLE_GAME, "--hidden", "--script",
                                     (dir / "absent.zscript").string()};
    EXPECT_EQ(
        Spawn(argv, {{"DISPLAY", display->Display()}}, dir / "absent.out", dir / "absent.err", 60),
        2);
}

}  // namespace
