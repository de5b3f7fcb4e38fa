/*
 * Turns the headless driver's arguments into DriverOptions, refusing the first bad one with a
 * message that names it. Each value is checked and converted as it is met, and text must match in
 * full. The safe area's fit inside the screen is the exception: it depends on two options and
 * waits until all arguments are read.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "driver/ScriptParser.h"
#include "engine/system/RuntimePlatform.h"

namespace headless {
namespace {

// Keeps empty parts, so n separators give n + 1 parts: "1,,2" gives three, and an empty text gives
// one empty part. The parts are views into s, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        // On the last part p is npos, which as a count takes the rest of the text.
        parts.push_back(s.substr(start, p == std::string_view::npos ? p : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return parts;
}

// The range is checked before narrowing, so the cast to int cannot overflow.
std::optional<int> ScreenSide(std::string_view w) {
    auto v = ScriptParser::ToInteger(w);
    if (!v || *v < 1 || *v > 16384) return std::nullopt;
    return int(*v);
}

}  // namespace

const char* CommandLineUsage() {
    return "usage: zindle-headless [options] [SCRIPT]\n"
           "  SCRIPT              a script file, or - (the default) for standard input\n"
           "  --trace FILE        where records go (default: standard output)\n"
           "  --seed N            seed the random generator (default: unseeded)\n"
           "  --dt SECONDS        frame time (default 0.0166667)\n"
           "  --fixed-dt SECONDS  fixed step (default 0.02)\n"
           "  --platform NAME     Android | IOS | MacEditor | WindowsEditor | LinuxEditor |\n"
           "                      Desktop | Web | Headless (default Headless)\n"
           "  --screen WxH        screen size in pixels (default 1080x1920)\n"
           "  --safe-area X,Y,W,H safe area in pixels (default: the whole screen)\n"
           "  --store PATH        key-value store file (default: a fresh in-memory store)\n"
           "  --levels            print the level table as one JSON array and exit\n"
           "  --help, --version\n"
           "exit status: 0 when the script ran to its end, 1 when a command failed (the trace\n"
           "then ends with an error record), 2 for bad options\n";
}

// Reads from index 0, so args must not include the program name. A repeated option replaces the
// earlier value, but a second script is an error.
std::optional<DriverOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string& error) {
    DriverOptions o;
    bool haveScript = false;
    // Lets each failure set the message and return none in a single statement.
    auto bad = [&](std::string message) -> std::optional<DriverOptions> {
        error = std::move(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value and returns a pointer into args, or null when the option is the
        // last argument. The reference a still names the option afterwards, so messages can quote
        // it.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--levels") {
            o.levels = true;
        } else if (a == "--trace" || a == "--store" || a == "--platform" || a == "--seed" ||
                   a == "--dt" || a == "--fixed-dt" || a == "--screen" || a == "--safe-area") {
            const std::string* v = value();
            if (!v) return bad(a + " needs a value");
            if (a == "--trace") {
                if (v->empty()) return bad("--trace needs a file name");
                o.tracePath = *v;
            } else if (a == "--store") {
                if (v->empty()) return bad("--store needs a file name");
                o.storePath = *v;
            } else if (a == "--platform") {
                // The name is only tested here; the text itself is what gets stored.
                if (!eng::ParseRuntimePlatform(*v)) return bad("unknown platform '" + *v + "'");
                o.platform = *v;
            } else if (a == "--seed") {
                uint64_t seed = 0;
                auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
                // from_chars takes no minus sign for an unsigned type and reports overflow, so
                // "-1" and 18446744073709551616 both fail. Comparing end with the end of the text
                // refuses "12a", where it stops after two digits.
                if (v->empty() || ec != std::errc() || end != v->data() + v->size())
                    return bad("--seed needs a whole number from 0, got '" + *v + "'");
                o.seed = seed;
            } else if (a == "--dt" || a == "--fixed-dt") {
                auto s = ScriptParser::ToNumber(*v);
                // Zero is refused and 10 seconds is the largest step accepted.
                if (!s || *s <= 0 || *s > 10)
                    return bad(a + " needs a number of seconds above 0, got '" + *v + "'");
                (a == "--dt" ? o.dt : o.fixedDt) = float(*s);
            } else if (a == "--screen") {
                auto parts = Split(*v, 'x');
                std::optional<int> w, h;
                // With any other number of parts, as in "1080x1920x2", w and h stay empty and the
                // check below refuses the value.
                if (parts.size() == 2) {
                    w = ScreenSide(parts[0]);
                    h = ScreenSide(parts[1]);
                }
                if (!w || !h) return bad("--screen needs WIDTHxHEIGHT in pixels, got '" + *v + "'");
                o.screenWidth = *w;
                o.screenHeight = *h;
            } else {  // --safe-area
                auto parts = Split(*v, ',');
                std::optional<double> n[4];
                bool ok = parts.size() == 4;
                // Stops at the first part that is not a number from 0 up, leaving the later
                // entries of n empty.
                for (size_t k = 0; ok && k < 4; ++k) {
                    n[k] = ScriptParser::ToNumber(parts[k]);
                    ok = n[k] && *n[k] >= 0;
                }
                // The test of ok must come first: it guarantees that n[2] and n[3] hold values
                // before they are read. X and Y may be 0, but a side may not.
                if (!ok || *n[2] <= 0 || *n[3] <= 0)
                    return bad("--safe-area needs X,Y,W,H in pixels (W and H above 0), got '" + *v +
                               "'");
                o.safeArea =
                    DriverOptions::Rect{float(*n[0]), float(*n[1]), float(*n[2]), float(*n[3])};
            }
        } else if (a == "-" || (!a.empty() && a[0] != '-')) {
            // A lone "-" counts as a script name, while other words starting with a dash, and an
            // empty argument, fall through to the unknown option error.
            if (haveScript) return bad("only one script may be given ('" + a + "')");
            o.script = a;
            haveScript = true;
        } else {
            return bad("unknown option '" + a + "'");
        }
    }
    // The safe area is checked against the final screen size, whichever came first.
    if (o.safeArea) {
        const DriverOptions::Rect& r = *o.safeArea;
        // Half a pixel of slack allows for fractional values and float rounding: on a screen 1080
        // wide, X 40 with W 1040.5 passes and W 1041 does not.
        if (r.x + r.width > o.screenWidth + 0.5f || r.y + r.height > o.screenHeight + 0.5f)
            return bad("--safe-area reaches outside the screen");
    }
    return o;
}

}  // namespace headless
