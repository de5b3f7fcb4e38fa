/*
 * Polls the language and the table's revision on each update and refills the label when either
 * differs from what was last used or the dirty flag is set. The flag is cleared only at the end,
 * so an attempt cut short is repeated.
 */
#include "locale/QorLocalizedText.h"

#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"

void QorLocalizedText::TranslationID(const std::string& value) {
    if (value == _translationID) return;
    _translationID = value;
    _dirty = true;
}

void QorLocalizedText::GetTextFunc(TextFunc func) {
    if (!func && !_getTextFunc) return;
    _getTextFunc = std::move(func);
    _dirty = true;
}

void QorLocalizedText::_UpdateText() {
    const QorLanguage language = QorSettings::GetLanguage();
    if (!_dirty && _currentLanguage && *_currentLanguage == language &&
        (!_localizationAsset || _localizationAsset->Revision() == _tableRevision))
        return;
    _currentLanguage = language;

    // Looked up until a table is found, then held by this component.
    if (!_localizationAsset) _localizationAsset = QorUmbrella::MainLocalizationAsset();
    if (!_localizationAsset) return;  // no table yet: stay dirty and try again next frame
    if (_translationID.empty()) return;

    if (auto* label = GetComponent<eng::Label>()) {
        std::string text = _localizationAsset->GetText(_translationID, language);
        // The function also receives the empty text of an id without a translation.
        if (_getTextFunc) text = _getTextFunc(text);
        label->text = std::move(text);
        label->font = _localizationAsset->GetFont(language);
    }
    _tableRevision = _localizationAsset->Revision();
    _dirty = false;
}
