#pragma once
// A stream that hands every trace line to a callback as a parsed record, as the driver writes
// it, and keeps nothing: a long run's trace costs no memory, and checks see each record at
// once instead of scanning a growing buffer.
#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>
#include <string>

namespace soak {

using Json = nlohmann::ordered_json;

// The line with the run's own data folder (a fresh temporary one per driver, numbered in the
// process) written the same way for every run, so that two runs of one script compare equal.
inline std::string WithoutRunFolder(std::string line) {
    const std::string mark = "/zindle-headless-";
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1)) {
        size_t end = at + mark.size();
        while (end < line.size() &&
               (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '-'))
            ++end;
        line.replace(at + mark.size(), end - at - mark.size(), "RUN");
    }
    return line;
}

class TraceTap : public std::streambuf {
  public:
    // Called with each record; a line that is not a JSON object is reported with `bad` set.
    std::function<void(const Json& record, const std::string& line, bool bad)> onRecord;

  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = char(c);
        Put(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Put(s, size_t(n));
        return n;
    }

  private:
    void Put(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (s[i] != '\n') {
                _line += s[i];
                continue;
            }
            Json j = Json::parse(_line, nullptr, false);
            const bool bad = j.is_discarded() || !j.is_object();
            if (onRecord) onRecord(j, _line, bad);
            _line.clear();
        }
    }
    std::string _line;
};

}  // namespace soak
