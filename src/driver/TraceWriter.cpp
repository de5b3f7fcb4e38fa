#include "driver/TraceWriter.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/scene/World.h"

namespace headless {

TraceWriter::TraceWriter(std::ostream& out, Clock clock) : _out(&out), _clock(std::move(clock)) {}

double TraceWriter::Number(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    double d = value;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return d;
}

TraceWriter::Stamp TraceWriter::Now() const {
    if (_clock) return _clock();
    if (const eng::World* w = eng::World::Current()) return {w->FrameCount(), w->TimeSinceStart()};
    return {};
}

TraceWriter::Json TraceWriter::Record(Stamp stamp, std::string_view type, const Json& fields) {
    Json r = Json::object();
    r["frame"] = stamp.frame;
    // Game time is a sum of single-precision frame times; microseconds keep it readable
    // (10 frames at 1/60 s read 0.166667, not 0.16666700318455696).
    r["t"] = std::round(stamp.t * 1e6) / 1e6;
    r["type"] = std::string(type);
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key() == "frame" || it.key() == "t" || it.key() == "type") continue;
            r[it.key()] = it.value();
        }
    } else if (!fields.is_null()) {
        r["value"] = fields;
    }
    return r;
}

void TraceWriter::Write(std::string_view type, const Json& fields) {
    // Texts from scripts and the game may hold bytes that are not UTF-8: they are replaced
    // rather than ending the run.
    const std::string line =
        Record(Now(), type, fields).dump(-1, ' ', false, Json::error_handler_t::replace);
    *_out << line << '\n';
    _out->flush();
    ++_count;
}

void TraceWriter::Error(int line, std::string_view text, std::string_view source) {
    Json f = Json::object();
    f["line"] = line;
    f["text"] = std::string(text);
    if (!source.empty()) f["source"] = std::string(source);
    Write("error", f);
}

}  // namespace headless
