#pragma once
// A stream that hands every trace line to a callback as a parsed record, as the driver writes
// it, and keeps nothing: a long run's trace costs no memory, and checks see each record at
// once instead of scanning a growing buffer.
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>
#include <string>

namespace soak {

using Json = nlohmann::ordered_json;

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
