#include "driver/TraceWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/scene/World.h"

namespace headless {

// Where the JSON library's writer puts its characters: the line being written.
class TraceWriter::LineOutput : public nlohmann::detail::output_adapter_protocol<char> {
  public:
    std::string* line = nullptr;
    void write_character(char c) override { line->push_back(c); }
    void write_characters(const char* s, std::size_t length) override { line->append(s, length); }
};

TraceWriter::TraceWriter(std::ostream& out, Clock clock)
    : _out(&out),
      _clock(std::move(clock)),
      _output(std::make_shared<LineOutput>()),
      _serializer(std::make_unique<Serializer>(_output, ' ', Json::error_handler_t::replace)) {
    _stampText.reserve(64);
}

TraceWriter::~TraceWriter() = default;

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

void TraceWriter::Write(std::string_view type, const Json& fields) {
    std::string& line = Open(type);
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (AppendKey(line, it.key())) AppendValue(line, it.value());
    } else if (!fields.is_null()) {
        AppendKey(line, "value");
        AppendValue(line, fields);
    }
    Close();
}

std::string& TraceWriter::Open(std::string_view type) {
    if (_open == _lines.size()) _lines.emplace_back().reserve(512);
    std::string& line = _lines[_open++];
    line.clear();
    const Stamp stamp = Now();
    // The records of one frame share their stamp: its text is written once.
    if (!_stampWritten || stamp.frame != _stamp.frame ||
        std::memcmp(&stamp.t, &_stamp.t, sizeof stamp.t) != 0) {
        _stampText.clear();
        _stampText += "{\"frame\":";
        AppendInteger(_stampText, stamp.frame);
        // Game time is a sum of single-precision frame times; microseconds keep it readable
        // (10 frames at 1/60 s read 0.166667, not 0.16666700318455696).
        _stampText += ",\"t\":";
        AppendValue(_stampText, Json(std::round(stamp.t * 1e6) / 1e6));
        _stampText += ",\"type\":";
        _stamp = stamp;
        _stampWritten = true;
    }
    line += _stampText;
    AppendString(line, type);
    return line;
}

void TraceWriter::Close() {
    std::string& line = _lines[--_open];
    line += "}\n";
    _out->write(line.data(), std::streamsize(line.size()));
    _out->flush();
    ++_count;
}

bool TraceWriter::AppendKey(std::string& line, std::string_view key) {
    if (key == "frame" || key == "t" || key == "type") return false;
    line += ',';
    AppendString(line, key);
    line += ':';
    return true;
}

void TraceWriter::AppendValue(std::string& line, const Json& value) {
    _output->line = &line;
    _serializer->dump(value, false, false, 0);
}

void TraceWriter::AppendString(std::string& line, std::string_view text) {
    // Printable ASCII other than the quote and the backslash is written as it stands; the
    // rest (escapes, other UTF-8, bytes that are not UTF-8) goes through the JSON writer.
    for (const char c : text)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\')
            return AppendValue(line, Json(std::string(text)));
    line += '"';
    line += text;
    line += '"';
}

void TraceWriter::AppendInteger(std::string& line, int64_t value) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    line.append(buf, end);
}

void TraceWriter::Error(int line, std::string_view text, std::string_view source) {
    Json f = Json::object();
    f["line"] = line;
    f["text"] = std::string(text);
    if (!source.empty()) f["source"] = std::string(source);
    Write("error", f);
}

}  // namespace headless
