#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

namespace headless {

// Writes the driver's trace: one JSON object per line, each starting with `frame` (frame
// number from 0), `t` (game time in seconds) and `type`, followed by the record's own fields
// in the order they were added. Every record is flushed at once, so a trace read through a
// pipe is live and a crash loses nothing already written.
class TraceWriter {
  public:
    using Json = nlohmann::ordered_json;
    struct Stamp {
        int64_t frame = 0;
        double t = 0;
    };
    using Clock = std::function<Stamp()>;

    // Without a clock, records are stamped from the current eng::World (0, 0 when none).
    explicit TraceWriter(std::ostream& out, Clock clock = {});

    // `fields` is an object; its `frame`, `t` and `type`, if any, are ignored (the stamp
    // wins). A value that is not an object is written as the field `value`.
    void Write(std::string_view type, const Json& fields = Json::object());
    // An `error` record: the script line number, what went wrong and, when given, the
    // line as written (`source`).
    void Error(int line, std::string_view text, std::string_view source = {});

    // The record as it would be written, for callers that want to inspect or reuse it.
    static Json Record(Stamp stamp, std::string_view type, const Json& fields);

    // A float as the shortest decimal that reads back as the same float: 0.1f is written
    // 0.1, not 0.10000000149011612.
    static double Number(float value);

    int64_t Count() const { return _count; }
    Stamp Now() const;

  private:
    std::ostream* _out;
    Clock _clock;
    int64_t _count = 0;
};

}  // namespace headless
