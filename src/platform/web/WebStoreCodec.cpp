#include "platform/web/WebStoreCodec.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string WebStoreCodec::Encode(const eng::StoreValue& value) {
    switch (value.index()) {
        case 0:
            return "i:" + std::to_string(std::get<int>(value));
        case 1: {
            // Nine significant digits bring every float back to the same bits.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "f:%.9g", double(std::get<float>(value)));
            return buffer;
        }
        default:
            return "s:" + std::get<std::string>(value);
    }
}

std::optional<eng::StoreValue> WebStoreCodec::Decode(std::string_view text) {
    if (text.size() < 2 || text[1] != ':') return std::nullopt;
    const std::string_view body = text.substr(2);
    switch (text[0]) {
        case 's':
            if (body.size() > eng::KeyValueStore::kMaxValueBytes) return std::nullopt;
            return eng::StoreValue(std::string(body));
        case 'i': {
            // Digits with an optional minus, as the encoder writes them, and nothing else.
            int v = 0;
            const char* end = body.data() + body.size();
            auto [p, ec] = std::from_chars(body.data(), end, v);
            if (body.empty() || ec != std::errc() || p != end) return std::nullopt;
            return eng::StoreValue(v);
        }
        case 'f': {
            // What printf's %g writes: a sign, digits, a point, an exponent, or inf and nan.
            if (body.empty() || body.size() > 32) return std::nullopt;
            for (char c : body)
                if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' ||
                      c == '.' || c == 'e' || c == 'i' || c == 'n' || c == 'f' || c == 'a'))
                    return std::nullopt;
            const std::string copy(body);
            char* end = nullptr;
            const float v = std::strtof(copy.c_str(), &end);
            if (end != copy.c_str() + copy.size()) return std::nullopt;
            // A number too large for a float is not one this store wrote.
            if (std::isinf(v) && copy.find("inf") == std::string::npos) return std::nullopt;
            return eng::StoreValue(v);
        }
        default:
            return std::nullopt;
    }
}

}  // namespace platform
