#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace headless {

class TraceRecord;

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
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // `fields` is an object; its `frame`, `t` and `type`, if any, are ignored (the stamp
    // wins). A value that is not an object is written as the field `value`. A record raised
    // in frames of play is written field by field with a TraceRecord instead, which builds
    // nothing on the heap for plain fields.
    void Write(std::string_view type, const Json& fields = Json::object());
    // An `error` record: the script line number, what went wrong and, when given, the
    // line as written (`source`).
    void Error(int line, std::string_view text, std::string_view source = {});

    // A float as the shortest decimal that reads back as the same float: 0.1f is written
    // 0.1, not 0.10000000149011612.
    static double Number(float value);

    int64_t Count() const { return _count; }
    Stamp Now() const;

  private:
    friend class TraceRecord;
    class LineOutput;
    using Serializer = nlohmann::detail::serializer<Json>;

    // The line of a new record, holding its stamp and type; Close writes the innermost
    // open line out.
    std::string& Open(std::string_view type);
    void Close();
    // Appends `,"key":` and returns true, or false for a key the stamp owns.
    bool AppendKey(std::string& line, std::string_view key);
    // Appends a value as Json::dump writes it (invalid UTF-8 replaced).
    void AppendValue(std::string& line, const Json& value);
    void AppendString(std::string& line, std::string_view text);
    static void AppendInteger(std::string& line, int64_t value);

    std::ostream* _out;
    Clock _clock;
    int64_t _count = 0;
    // One line per record being written: a record begun while another is open gets the
    // next. A deque, so that the open lines stay in place when one is added.
    std::deque<std::string> _lines;
    size_t _open = 0;
    // The JSON library's own writer, made once (it allocates when made), so that numbers
    // and escaped texts are written exactly as a dump writes them.
    std::shared_ptr<LineOutput> _output;
    std::unique_ptr<Serializer> _serializer;
    // The last stamp and its text, up to the type's value.
    Stamp _stamp;
    bool _stampWritten = false;
    std::string _stampText;
};

}  // namespace headless
