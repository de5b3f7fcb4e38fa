/*
 * Builds one record as text in a line borrowed from the writer: the constructor opens it, each Add
 * appends a key and its value, and the destructor closes it. Close acts on the innermost open
 * line, so nested records must end in reverse order.
 */
#include "driver/TraceRecord.h"

#include <charconv>

namespace headless {

TraceRecord::TraceRecord(TraceWriter& writer, std::string_view type)
    : _writer(writer), _line(writer.Open(type)) {}

TraceRecord::~TraceRecord() {
    _writer.Close();
}

TraceRecord& TraceRecord::Add(std::string_view key, std::string_view text) {
    // Key has already appended the comma, key and colon when it returns true; on false nothing may
    // be appended, or the line would stop being valid JSON.
    if (Key(key)) _writer.AppendString(_line, text);
    return *this;
}

TraceRecord& TraceRecord::Add(std::string_view key, const char* text) {
    if (!text) return Add(key, TraceWriter::Json());
    return Add(key, std::string_view(text));
}

TraceRecord& TraceRecord::Add(std::string_view key, bool value) {
    if (Key(key)) _line += value ? "true" : "false";
    return *this;
}

TraceRecord& TraceRecord::AddInteger(std::string_view key, int64_t value) {
    if (Key(key)) TraceWriter::AppendInteger(_line, value);
    return *this;
}

// Kept apart from AddInteger because values above the int64_t maximum would turn negative there.
TraceRecord& TraceRecord::AddUnsigned(std::string_view key, uint64_t value) {
    if (Key(key)) {
        // The largest uint64_t has 20 digits, so the conversion always fits.
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        _line.append(buf, end);
    }
    return *this;
}

TraceRecord& TraceRecord::Add(std::string_view key, double value) {
    if (Key(key)) _writer.AppendValue(_line, TraceWriter::Json(value));
    return *this;
}

TraceRecord& TraceRecord::Add(std::string_view key, std::initializer_list<double> numbers) {
    // Leaves before the bracket is written; an accepted key with no numbers gives [].
    if (!Key(key)) return *this;
    _line += '[';
    bool first = true;
    for (double n : numbers) {
        if (!first) _line += ',';
        first = false;
        _writer.AppendValue(_line, TraceWriter::Json(n));
    }
    _line += ']';
    return *this;
}

TraceRecord& TraceRecord::Add(std::string_view key, const TraceWriter::Json& value) {
    if (Key(key)) _writer.AppendValue(_line, value);
    return *this;
}

}  // namespace headless
