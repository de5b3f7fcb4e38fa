/*
 * Turns a language key into the stored setting, then redraws the three marks from what is stored
 * rather than from the key, so at most one language is marked.
 */
#include "ui/UILanguageSelect.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLanguage.h"
#include "locale/QorSettings.h"

namespace {
void ShowSelector(const eng::Ref<eng::RectTransform>& button, bool show) {
    // A button reference that is unset, or a button without that child, is skipped.
    if (auto* rect = button.Get())
        if (auto* selector = rect->node()->Find("Selector")) selector->SetActive(show);
}
}  // namespace

void UILanguageSelect::LanguageSelectButtonPressed(const std::string& language) {
    if (auto chosen = QorLanguageHelpers::FromName(language)) QorSettings::SetLanguage(*chosen);
    _UpdateUI();
}

void UILanguageSelect::_UpdateUI() {
    const QorLanguage language = QorSettings::GetLanguage();
    ShowSelector(EnglishButton, language == QorLanguage::English);
    ShowSelector(ChineseSimplifiedButton, language == QorLanguage::ChineseSimplified);
    ShowSelector(ChineseTraditionalButton, language == QorLanguage::ChineseTraditional);
}
