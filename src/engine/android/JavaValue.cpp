/*
 * Turns bridge values into the short text that recorded entries show. JavaValueText picks a form
 * by the variant's alternative and hands strings to QuotedText, so text from the game cannot break
 * an entry's line or be taken for a number or handle.
 */
#include "engine/android/JavaValue.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace eng {

std::string QuotedText(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up (UTF-8 sequences) fail the control-character test below and
    // pass unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string JavaValueText(const JavaValue& v) {
    // The case numbers follow the order of alternatives in JavaValue; change both together.
    switch (v.index()) {
        case 0:
            return "null";
        case 1:
            return std::get<bool>(v) ? "true" : "false";
        case 2:
            return std::to_string(std::get<int>(v));
        case 3: {
            const float f = std::get<float>(v);
            char buf[32];
#if defined(__cpp_lib_to_chars)
            auto r = std::to_chars(buf, buf + sizeof buf, f);
            // to_chars writes no terminator, so r.ptr marks the end. 5.0f gives "5", the same text
            // as int 5.
            return std::string(buf, r.ptr);
#else
            // Standard libraries without floating-point to_chars (the browser build's): the
            // shortest %g form that reads back as the same float.
            for (int digits = 1; digits <= 9; ++digits) {
                std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
                // 0.1f stops at one digit; nine digits are enough for every float.
                if (std::strtof(buf, nullptr) == f) break;
            }
            return buf;
#endif
        }
        case 4:
            return QuotedText(std::get<std::string>(v));
        default: {
            const int id = std::get<JavaObject>(v).id;
            if (id == 0) return "null";
            std::string text = "#";
            text += std::to_string(id);
            return text;
        }
    }
}

}  // namespace eng
