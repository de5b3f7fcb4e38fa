#pragma once
#include <string>
#include <variant>

namespace eng {

// A handle to a Java object held on the other side of the Android bridge; id 0 is no object.
struct JavaObject {
    int id = 0;
    bool operator==(const JavaObject&) const = default;
};

// A value passed to or returned from Java: null, boolean, int, float, string or object.
using JavaValue = std::variant<std::monostate, bool, int, float, std::string, JavaObject>;

inline bool IsJavaObject(const JavaValue& v) {
    return std::holds_alternative<JavaObject>(v) && std::get<JavaObject>(v).id != 0;
}

// null, true, 7, 1.5, "quoted \"text\"", #3 (objects by handle).
std::string JavaValueText(const JavaValue& v);
// A string in double quotes with quotes, backslashes and control characters escaped.
std::string QuotedText(const std::string& s);

}  // namespace eng
