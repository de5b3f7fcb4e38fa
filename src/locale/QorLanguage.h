#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The languages the game's texts come in. The values are stored nowhere (the settings
// keep the names), but they are the order of the language screen.
enum class QorLanguage : int32_t {
    English = 0,
    ChineseSimplified = 1,
    ChineseTraditional = 2,
};

struct QorLanguageHelpers {
    // Short key used to pick per-language meshes and resources: "en", "zh-Hans",
    // "zh-Hant". Values outside the enumeration count as English.
    static std::string ToKey(QorLanguage language);
    // The enumeration name ("English", "ChineseSimplified", "ChineseTraditional");
    // values outside the enumeration give "English".
    static std::string ToName(QorLanguage language);
    // Exact, case-sensitive match of an enumeration name.
    static std::optional<QorLanguage> FromName(std::string_view name);
    // Exact match of a short key.
    static std::optional<QorLanguage> FromKey(std::string_view key);
    static bool UsesCJKFont(QorLanguage language) {
        return language == QorLanguage::ChineseSimplified ||
               language == QorLanguage::ChineseTraditional;
    }
};
