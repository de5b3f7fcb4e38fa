/*
 * Both directions of the name lookup scan one table, so a listed platform's name always parses
 * back to it.
 */
#include "engine/system/RuntimePlatform.h"

#include <array>
#include <utility>

namespace eng {
namespace {
// A new enumerator needs a row here and a larger array size; without the row its name would come
// out as "Headless".
constexpr std::array<std::pair<RuntimePlatform, const char*>, 8> kNames{{
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::IOS, "IOS"},
    {RuntimePlatform::MacEditor, "MacEditor"},
    {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::LinuxEditor, "LinuxEditor"},
    {RuntimePlatform::Desktop, "Desktop"},
    {RuntimePlatform::Web, "Web"},
    {RuntimePlatform::Headless, "Headless"},
}};
}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
    for (auto& [p, name] : kNames)
        if (p == platform) return name;
    return "Headless";
}

// The comparison is case-sensitive: "android" gives none.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    for (auto& [p, n] : kNames)
        if (name == n) return p;
    return std::nullopt;
}

}  // namespace eng
