#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "locale/QorLanguage.h"

using QorFontAsset = std::shared_ptr<eng::Font>;

struct Translation {
    QorLanguage Language = QorLanguage::English;
    std::string Text;

    Translation() = default;
    Translation(QorLanguage language, std::string text)
        : Language(language), Text(std::move(text)) {}
};

// One text of the game by id, in as many languages as it was translated to.
class LocalizationRecord {
  public:
    std::string ID = "unidentified";
    std::vector<Translation> Translations = {
        {QorLanguage::English, "en"},
        {QorLanguage::ChineseSimplified, "简体"},
        {QorLanguage::ChineseTraditional, "繁體"},
    };
};

// The translation table: one font for Latin script, one for Chinese script, and the
// records. It is plain data, loaded from a file at start-up and shared by the scene.
class QorLocalizationAsset {
  public:
    QorFontAsset FontAssetEnglish;
    QorFontAsset FontAssetCJK;
    std::vector<LocalizationRecord> Records;

    // Only the first record with the id counts. Within it, the first translation in the
    // language wins; otherwise the (last) English one; otherwise "".
    std::string GetText(std::string_view id, QorLanguage language) const;
    QorFontAsset GetFont(QorLanguage language) const;

    // Reads the table from a JSON file (format in assets/translations.md). Any problem
    // with the file (missing, unreadable, not JSON, wrong shape) logs one error naming the
    // file and the fault and returns nullptr; a translation in an unknown language is
    // skipped with a warning naming it. A relative font path is taken from the file's
    // folder.
    static std::shared_ptr<QorLocalizationAsset> LoadFromFile(const std::string& path);
    // The same from text already in memory; `sourceName` names it in messages and
    // `baseDir` anchors relative font paths.
    static std::shared_ptr<QorLocalizationAsset> LoadFromText(std::string_view text,
                                                              const std::string& sourceName,
                                                              const std::string& baseDir = "");

    // Adds the translations of another table, a part of this one that came apart (the
    // browser build fetches its Chinese texts only for Chinese): each record's translations
    // go after those of the first record here with its id, and a record with a new id is
    // added; the fonts stay. The revision moves on, so what shows a text reads it anew.
    void AddTranslations(QorLocalizationAsset&& part);
    // Moves on with every change that AddTranslations makes.
    unsigned Revision() const { return _revision; }

  private:
    unsigned _revision = 0;
};
