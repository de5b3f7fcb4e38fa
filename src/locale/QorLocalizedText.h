#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "locale/QorLanguage.h"
#include "locale/QorLocalizationAsset.h"

// Keeps the label on its node showing the translation of one id in the chosen language,
// with that language's font. The label is rebuilt only when something it depends on
// changed: the id, the text function, an explicit SetDirty, the stored language, or the
// table (translations added to it).
class QorLocalizedText : public eng::ComponentOf<QorLocalizedText> {
  public:
    using TextFunc = std::function<std::string(const std::string&)>;

    QorLocalizedText() = default;
    explicit QorLocalizedText(std::string translationID)
        : _translationID(std::move(translationID)) {}

    const std::string& TranslationID() const { return _translationID; }
    void TranslationID(const std::string& value);
    // Applied to the translation before it is shown. Any function replaces the current
    // one and rebuilds; clearing an already empty function does nothing.
    void GetTextFunc(TextFunc func);
    // For a text function whose output changed: rebuild on the next update.
    void SetDirty() { _dirty = true; }

    bool IsDirty() const { return _dirty; }
    std::optional<QorLanguage> CurrentLanguage() const { return _currentLanguage; }

    void Awake() override { _UpdateText(); }
    void OnEnable() override { _UpdateText(); }
    void Update() override { _UpdateText(); }

  private:
    void _UpdateText();

    std::string _translationID;
    TextFunc _getTextFunc;
    bool _dirty = true;
    std::shared_ptr<QorLocalizationAsset> _localizationAsset;
    std::optional<QorLanguage> _currentLanguage;
    unsigned _tableRevision = 0;  // of the table when the label was last set
};
