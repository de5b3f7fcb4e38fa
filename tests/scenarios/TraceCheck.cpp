// Runs zindle-headless on one scenario and checks its trace against the scenario's expect file
// (see README.md in this folder for the directives).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/ScriptParser.h"

// Turns one expect file into a Scenario, runs the driver on its script in a fresh work folder, and
// compares what the driver left behind with the listed checks. Control passes from ReadScenario to
// Run to CheckTrace, and main joins them through files: Run sends the driver's output to files in
// the work folder, which are read back once the driver has ended. A bad directive or a driver that
// can't be run ends the program at once, while failed checks are all reported before it exits with
// status 1.
extern char** environ;

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// One expectation from the expect file. The kind decides which of the other fields count: stderr
// uses only the text, count uses the pattern and the number, and the rest use the pattern alone.
// The line number is kept for the failure messages.
struct Check {
    int line;
    std::string kind;  // record, no-record, count, last, stderr
    Json pattern;
    int64_t count = 0;
    std::string text;
};

struct Scenario {
    std::vector<std::string> args;
    fs::path script;
    bool viaStdin = false;
    int exitStatus = 0;
    std::string traceFile;                                   // empty: standard output
    std::vector<std::pair<std::string, std::string>> files;  // made in the folder first
    std::vector<Check> checks;
};

// A file that can't be opened gives an empty string rather than an error, so a missing trace reads
// as one with no records.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The result is false every time, so a caller can write `ok = Fail(...)` to note the failure and
// carry on with the next check.
bool Fail(const std::string& message) {
    std::cerr << "FAIL: " << message << "\n";
    return false;
}

// Every key of `expected` is in `actual` with an equal value; objects match recursively,
// arrays element by element, numbers within a millionth. A key ending in "~" matches a
// string that contains the expected text.
bool Matches(const Json& actual, const Json& expected) {
    if (expected.is_object()) {
        if (!actual.is_object()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            std::string key = it.key();
            // A key that is just "~" is too short to be a marker and is compared as an ordinary
            // key.
            if (key.size() > 1 && key.back() == '~') {
                key.pop_back();
                // The key must be known to exist before it is indexed, because operator[] on a
                // const JSON object has no defined result for a missing key.
                if (!actual.contains(key) || !actual[key].is_string() || !it->is_string())
                    return false;
                if (actual[key].get<std::string>().find(it->get<std::string>()) ==
                    std::string::npos)
                    return false;
                continue;
            }
            if (!actual.contains(key) || !Matches(actual[key], *it)) return false;
        }
        return true;
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!Matches(actual[i], expected[i])) return false;
        return true;
    }
    if (expected.is_number()) {
        if (!actual.is_number()) return false;
        const double a = actual.get<double>(), e = expected.get<double>();
        // The tolerance is relative above 1 and absolute below it: an expected 2000 allows a
        // difference of 0.002, an expected 0.5 allows 0.000001.
        return std::fabs(a - e) <= 1e-6 * std::max(1.0, std::fabs(e));
    }
    // Strings, booleans and null must be exactly equal.
    return actual == expected;
}

std::optional<Scenario> ReadScenario(const fs::path& expectPath) {
    Scenario s;
    // The default script sits beside the expect file under the same name; a script directive
    // replaces it.
    s.script = fs::path(expectPath).replace_extension(".zscript");
    std::ifstream in(expectPath);
    if (!in) {
        Fail("cannot read " + expectPath.string());
        return std::nullopt;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const std::string where = expectPath.filename().string() + ":" + std::to_string(number);
        size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] == '#') continue;
        size_t space = text.find_first_of(" \t", start);
        std::string kind = text.substr(start, space == std::string::npos ? space : space - start);
        std::string rest =
            space == std::string::npos ? "" : text.substr(text.find_first_not_of(" \t", space));
        auto json = [&](const std::string& t) -> std::optional<Json> {
            // With exceptions switched off, bad input comes back as a discarded value, which is
            // tested next.
            Json j = Json::parse(t, nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                Fail(where + ": expected a JSON object, got: " + t);
                return std::nullopt;
            }
            return j;
        };
        if (kind == "args") {
            // The directive's name was cut off above, so it is put back to let the driver's own
            // parser split the arguments as it would in a script line.
            auto r = headless::ScriptParser::ParseLine("args " + rest, number);
            if (r.kind == headless::ScriptParser::Kind::Error) {
                Fail(where + ": " + r.error);
                return std::nullopt;
            }
            // This assigns rather than appends, so a second args line replaces the first.
            s.args = r.line.args;
        } else if (kind == "script") {
            s.script = expectPath.parent_path() / rest;
        } else if (kind == "stdin") {
            s.viaStdin = true;
        } else if (kind == "exit") {
            s.exitStatus = std::atoi(rest.c_str());
        } else if (kind == "file") {
            size_t sp = rest.find_first_of(" \t");
            fs::path name = rest.substr(0, sp);
            // Normalising first catches a climb hidden in the middle: "a/../../b" becomes "../b"
            // and is refused, while "a/../b" becomes "b" and is accepted.
            if (name.empty() || name.is_absolute() ||
                name.lexically_normal().string().starts_with("..")) {
                Fail(where + ": expected: file NAME TEXT, NAME inside the scenario's folder");
                return std::nullopt;
            }
            // Only one separator is dropped after the name, so further blanks belong to the text.
            s.files.emplace_back(name.string(), sp == std::string::npos ? "" : rest.substr(sp + 1));
        } else if (kind == "trace-file") {
            s.traceFile = rest;
        } else if (kind == "record" || kind == "no-record" || kind == "last") {
            auto j = json(rest);
            if (!j) return std::nullopt;
            s.checks.push_back({number, kind, *j, 0, {}});
        } else if (kind == "count") {
            size_t sp = rest.find_first_of(" \t");
            auto n = headless::ScriptParser::ToInteger(rest.substr(0, sp));
            auto j = sp == std::string::npos ? std::nullopt : json(rest.substr(sp + 1));
            if (!n || !j) {
                Fail(where + ": expected: count N {json}");
                return std::nullopt;
            }
            s.checks.push_back({number, kind, *j, *n, {}});
        } else if (kind == "stderr") {
            s.checks.push_back({number, kind, nullptr, 0, rest});
        } else {
            Fail(where + ": unknown directive '" + kind + "'");
            return std::nullopt;
        }
    }
    return s;
}

// Runs the driver with no shell in between: arguments go straight to the program.
int Run(const std::string& driver, const Scenario& s, const fs::path& work) {
    std::vector<std::string> argv = {driver};
    argv.insert(argv.end(), s.args.begin(), s.args.end());
    argv.push_back(s.viaStdin ? "-" : fs::absolute(s.script).string());
    // These pointers lead into the strings of argv, so they are collected only once argv is
    // complete; a later push_back could move the strings and leave the pointers dangling.
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const std::string out = (work / "stdout").string(), err = (work / "stderr").string();
    // Without the stdin directive the driver reads an empty input instead of waiting on the
    // terminal.
    const std::string in = s.viaStdin ? fs::absolute(s.script).string() : "/dev/null";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message is made from rc and not from
    // errno.
    int rc = posix_spawn(&pid, driver.c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::cerr << "FAIL: cannot start " << driver << ": " << std::strerror(rc) << "\n";
        return -1;
    }
    int status = 0;
    // Waiting here also means the output files are complete when main reads them.
    if (waitpid(pid, &status, 0) < 0) return -1;
    if (WIFSIGNALED(status)) {
        std::cerr << "FAIL: the driver died of signal " << WTERMSIG(status) << "\n";
        return -1;
    }
    // A normal exit gives 0 to 255, which leaves -1 free to mean that the driver didn't run to its
    // end.
    return WEXITSTATUS(status);
}

bool CheckTrace(const Scenario& s, int status, const std::string& traceText,
                const std::string& errText) {
    bool ok = true;
    if (status != s.exitStatus)
        ok = Fail("exit status " + std::to_string(status) + ", expected " +
                  std::to_string(s.exitStatus));

    // Every line is a record: an object starting frame, t, type, with frame and time never
    // going back.
    std::vector<Json> records;
    std::istringstream lines(traceText);
    std::string line;
    int64_t lastFrame = 0;
    double lastT = 0;
    while (std::getline(lines, line)) {
        Json r = Json::parse(line, nullptr, false);
        // Indexing a non-const object adds a null for a missing key, so an absent field fails its
        // type test. The object test has to come first because indexing a string or number by key
        // throws. The first-key test works because ordered_json keeps the order of the text.
        if (r.is_discarded() || !r.is_object() || !r["frame"].is_number_integer() ||
            !r["t"].is_number() || !r["type"].is_string() || r.begin().key() != "frame") {
            ok = Fail("not a record: " + line);
            continue;
        }
        const auto frame = r["frame"].get<int64_t>();
        const double t = r["t"].get<double>();
        // Equal frames and times are allowed, and the small slack absorbs rounding in the time. A
        // record that goes back is reported but still kept for the checks below.
        if (frame < lastFrame || t + 1e-9 < lastT) ok = Fail("frame or time went back: " + line);
        lastFrame = frame;
        lastT = t;
        records.push_back(std::move(r));
    }

    // Index of the first record not yet used up. With records A, B, A, the checks B then A match
    // the second and third, but B then B fails. After a failure it stays at the end, so later
    // `record` checks fail too.
    size_t next = 0;  // `record` checks match in order
    for (const Check& c : s.checks) {
        const std::string where = "line " + std::to_string(c.line) + " (" + c.kind + " " +
                                  (c.kind == "stderr" ? c.text : c.pattern.dump()) + ")";
        if (c.kind == "record") {
            while (next < records.size() && !Matches(records[next], c.pattern)) ++next;
            if (next == records.size())
                ok = Fail(where + ": no such record after the previous match");
            else
                ++next;
        } else if (c.kind == "no-record") {
            // This searches the whole trace, wherever the ordered matching has got to.
            for (auto& r : records)
                if (Matches(r, c.pattern)) ok = Fail(where + ": found " + r.dump());
        } else if (c.kind == "count") {
            int64_t n = 0;
            for (auto& r : records) n += Matches(r, c.pattern) ? 1 : 0;
            if (n != c.count) ok = Fail(where + ": found " + std::to_string(n));
        } else if (c.kind == "last") {
            if (records.empty() || !Matches(records.back(), c.pattern))
                ok = Fail(where + ": the last record is " +
                          (records.empty() ? std::string("none") : records.back().dump()));
        } else if (c.kind == "stderr") {
            if (errText.find(c.text) == std::string::npos)
                ok = Fail(where + ": not in standard error");
        }
    }
    return ok;
}

}  // namespace

// Exits with 0 when every check holds, 1 when the scenario fails or can't be run, and 2 for wrong
// usage.
int main(int argc, char** argv) {
    std::string driver, work, expect;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--driver" && i + 1 < argc)
            driver = argv[++i];
        else if (a == "--work" && i + 1 < argc)
            work = argv[++i];
        else
            expect = a;
    }
    if (driver.empty() || work.empty() || expect.empty()) {
        std::cerr << "usage: zindle-trace-check --driver PATH --work DIR EXPECT\n";
        return 2;
    }
    // Parsing comes before the work folder is touched, so a faulty expect file leaves the previous
    // run's output in place.
    auto scenario = ReadScenario(expect);
    if (!scenario) return 1;

    // A fresh folder per run: files the scenario writes (--store, --trace) start absent.
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    // The driver inherits this folder, so relative names in its arguments and in the file
    // directives land here.
    fs::current_path(work);
    for (auto& [name, text] : scenario->files) {
        fs::create_directories(fs::path(name).parent_path().empty() ? "."
                                                                    : fs::path(name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the driver starts.
        std::ofstream(name, std::ios::binary) << text << "\n";
    }

    int status = Run(driver, *scenario, work);
    if (status < 0) return 1;
    const std::string traceText =
        ReadFile(scenario->traceFile.empty() ? fs::path(work) / "stdout"
                                             : fs::path(work) / scenario->traceFile);
    const std::string errText = ReadFile(fs::path(work) / "stderr");
    if (!CheckTrace(*scenario, status, traceText, errText)) {
        // Both dumps are cut to a fixed length so that a long run doesn't flood the test log.
        std::cerr << "--- trace ---\n" << traceText.substr(0, 20000);
        std::cerr << "--- stderr ---\n" << errText.substr(0, 5000);
        return 1;
    }
    return 0;
}
