/*
 * Maps languages to short keys and names, and back, by scanning one table, so a new language needs
 * a single row here for all four lookups.
 */
#include "locale/QorLanguage.h"

namespace {

struct LanguageNames {
    QorLanguage language;
    const char* key;
    const char* name;
};

// English first: it stands in for values outside the enumeration.
constexpr LanguageNames kLanguages[] = {
    {QorLanguage::English, "en", "English"},
    {QorLanguage::ChineseSimplified, "zh-Hans", "ChineseSimplified"},
    {QorLanguage::ChineseTraditional, "zh-Hant", "ChineseTraditional"},
};

const LanguageNames& NamesOf(QorLanguage language) {
    for (const auto& l : kLanguages)
        if (l.language == language) return l;
    // ToKey and ToName therefore always have a row to read: a value cast from 7 gives "en" and
    // "English".
    return kLanguages[0];
}

}  // namespace

std::string QorLanguageHelpers::ToKey(QorLanguage language) {
    return NamesOf(language).key;
}

std::string QorLanguageHelpers::ToName(QorLanguage language) {
    return NamesOf(language).name;
}

std::optional<QorLanguage> QorLanguageHelpers::FromName(std::string_view name) {
    for (const auto& l : kLanguages)
        if (name == l.name) return l.language;
    // Unknown text gets no English fallback: "english" gives nullopt, and the translation loader
    // then skips that entry with a warning.
    return std::nullopt;
}

std::optional<QorLanguage> QorLanguageHelpers::FromKey(std::string_view key) {
    for (const auto& l : kLanguages)
        if (key == l.key) return l.language;
    return std::nullopt;
}
