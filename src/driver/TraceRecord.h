#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "driver/TraceWriter.h"

namespace headless {

// One trace record written field by field, straight into the writer's line: no JSON value
// is built first, and numbers, booleans and plain printable ASCII texts take no heap
// allocation. The line goes out, stamped as TraceWriter::Write stamps it, when this object
// goes, so a record is written in one statement:
//
//   TraceRecord(driver.Trace(), "sound").Add("clip", clip.name);
//
// Fields come in the order added; `frame`, `t` and `type` are ignored (the stamp wins).
// A record begun while another is being written (a log line raised on the way) is written
// before it, as its own line.
class TraceRecord {
  public:
    TraceRecord(TraceWriter& writer, std::string_view type);
    TraceRecord(const TraceRecord&) = delete;
    TraceRecord& operator=(const TraceRecord&) = delete;
    ~TraceRecord();

    TraceRecord& Add(std::string_view key, std::string_view text);
    TraceRecord& Add(std::string_view key, const std::string& text) {
        return Add(key, std::string_view(text));
    }
    // A null pointer is written as null.
    TraceRecord& Add(std::string_view key, const char* text);
    TraceRecord& Add(std::string_view key, bool value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) TraceRecord& Add(std::string_view key, T value) {
        if constexpr (std::is_signed_v<T>)
            return AddInteger(key, int64_t(value));
        else
            return AddUnsigned(key, uint64_t(value));
    }
    TraceRecord& Add(std::string_view key, double value);
    // Floats go through TraceWriter::Number first, so that 0.1f reads 0.1.
    TraceRecord& Add(std::string_view key, float value) = delete;
    // The numbers as one array: [0.0,90.0,0.0].
    TraceRecord& Add(std::string_view key, std::initializer_list<double> numbers);
    TraceRecord& Add(std::string_view key, const TraceWriter::Json& value);

  private:
    TraceRecord& AddInteger(std::string_view key, int64_t value);
    TraceRecord& AddUnsigned(std::string_view key, uint64_t value);
    bool Key(std::string_view key) { return _writer.AppendKey(_line, key); }

    TraceWriter& _writer;
    std::string& _line;
};

}  // namespace headless
