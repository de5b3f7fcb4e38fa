/*
 * Turns script text into words, command lines and checked numbers. Next pulls lines from the
 * stream and hands each to ParseLine, which keeps no state between calls and reports bad quoting
 * as an Error result instead of throwing. The only state that moves on is the line counter.
 * Arguments stay plain text until a command passes them to ToNumber or ToInteger, which return
 * nullopt for malformed or out-of-range words.
 */
#include "driver/ScriptParser.h"

#include <charconv>
#include <cmath>

namespace headless {
namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
}  // namespace

ScriptParser::Result ScriptParser::ParseLine(std::string_view text, int number) {
    Result r;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);  // CRLF scripts
    r.line.number = number;
    r.line.text = std::string(text);
    // Used only after the number and text are set, so an error still says which line it came from.
    auto fail = [&](std::string message) {
        r.kind = Kind::Error;
        r.error = std::move(message);
        return r;
    };

    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '#') break;
        std::string word;
        if (text[i] == '"') {
            const size_t open = i++;
            bool closed = false;
            while (i < n) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n && (text[i] == '"' || text[i] == '\\')) c = text[i++];
                word += c;
            }
            if (!closed)
                return fail("unterminated quote starting at column " + std::to_string(open + 1));
            // A comment may touch the closing quote, but "a"b is refused rather than split or
            // joined.
            if (i < n && !IsBlank(text[i]) && text[i] != '#')
                return fail("a closing quote must be followed by a blank (column " +
                            std::to_string(i + 1) + ")");
        } else {
            // A # ends the word even without a blank before it, so a#b is the word a and a
            // comment.
            while (i < n && !IsBlank(text[i]) && text[i] != '#') {
                if (text[i] == '"')
                    return fail("a quote inside a word (column " + std::to_string(i + 1) +
                                "); quote the whole argument");
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
    if (words.empty()) return r;  // blank or comment
    // Only a quoted "" can give an empty word; it is valid as an argument but not as a name.
    if (words.front().empty()) return fail("a command name cannot be empty");
    r.kind = Kind::Command;
    r.line.name = std::move(words.front());
    r.line.args.assign(std::make_move_iterator(words.begin() + 1),
                       std::make_move_iterator(words.end()));
    return r;
}

bool ScriptParser::Next(Result& out) {
    std::string text;
    while (std::getline(*_in, text)) {
        // Blank lines are counted too, so reported numbers match the script.
        out = ParseLine(text, ++_number);
        if (out.kind != Kind::Blank) return true;
    }
    return false;
}

// The scan comes first because from_chars would also accept exponents, inf and nan.
std::optional<double> ScriptParser::ToNumber(std::string_view w) {
    size_t i = 0;
    if (i < w.size() && w[i] == '-') ++i;
    size_t digits = 0;
    bool dot = false;
    for (; i < w.size(); ++i) {
        if (w[i] >= '0' && w[i] <= '9') {
            ++digits;
        } else if (w[i] == '.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "", "-" and ".", which pass the loop without a digit.
    if (digits == 0) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> ScriptParser::ToInteger(std::string_view w) {
    size_t i = (!w.empty() && w[0] == '-') ? 1 : 0;
    if (i == w.size()) return std::nullopt;
    for (size_t k = i; k < w.size(); ++k)
        if (w[k] < '0' || w[k] > '9') return std::nullopt;
    int64_t v = 0;
    // A value past int64_t, such as 9223372036854775808, sets ec and is refused.
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

}  // namespace headless
