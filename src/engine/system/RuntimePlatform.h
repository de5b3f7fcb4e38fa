#pragma once
#include <optional>
#include <string_view>

namespace eng {

// The platform the game believes it runs on; game code branches on it at run time, and tests
// and the headless driver may pick any of them.
enum class RuntimePlatform {
    Android,
    IOS,
    MacEditor,
    WindowsEditor,
    LinuxEditor,
    Desktop,
    Web,
    Headless
};

// The enumerator's own name ("Android", "LinuxEditor", ...).
const char* RuntimePlatformName(RuntimePlatform platform);
// The platform of that exact name, or none.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);

}  // namespace eng
