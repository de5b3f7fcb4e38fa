#include "locale/QorLanguage.h"

std::string QorLanguageHelpers::ToKey(QorLanguage language) {
    switch (language) {
        case QorLanguage::ChineseSimplified:
            return "zh-Hans";
        case QorLanguage::ChineseTraditional:
            return "zh-Hant";
        default:
            return "en";
    }
}

std::string QorLanguageHelpers::ToName(QorLanguage language) {
    switch (language) {
        case QorLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case QorLanguage::ChineseTraditional:
            return "ChineseTraditional";
        default:
            return "English";
    }
}

std::optional<QorLanguage> QorLanguageHelpers::FromName(std::string_view name) {
    if (name == "English") return QorLanguage::English;
    if (name == "ChineseSimplified") return QorLanguage::ChineseSimplified;
    if (name == "ChineseTraditional") return QorLanguage::ChineseTraditional;
    return std::nullopt;
}

std::optional<QorLanguage> QorLanguageHelpers::FromKey(std::string_view key) {
    if (key == "en") return QorLanguage::English;
    if (key == "zh-Hans") return QorLanguage::ChineseSimplified;
    if (key == "zh-Hant") return QorLanguage::ChineseTraditional;
    return std::nullopt;
}
