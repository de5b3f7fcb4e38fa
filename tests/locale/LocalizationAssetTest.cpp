/*
 * Checks the translation table from both ends: lookups on tables built in code, then tables loaded
 * from JSON text or files. Lookups depend on the order of records and of the translations inside
 * them, so the loading tests check that this order survives. Tests of loading hold a LogCapture
 * while they load, because a refused file gives back nothing and its reason is found only in the
 * log. The last test reads the real table, whose folder comes from the environment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "LogCapture.h"
#include "locale/QorLocalizationAsset.h"

namespace {

using L = QorLanguage;

// Assigns the translations rather than adding to them, because a new record already holds three
// default ones that would otherwise answer lookups.
LocalizationRecord Rec(std::string id, std::vector<Translation> ts) {
    LocalizationRecord r;
    r.ID = std::move(id);
    r.Translations = std::move(ts);
    return r;
}

// Built anew on each call, so a test may change its table and call again for the untouched one.
// The records are irregular on purpose, with a repeated id, a repeated language and missing
// languages, and their order is part of what is tested.
QorLocalizationAsset Table() {
    QorLocalizationAsset a;
    a.FontAssetEnglish = std::make_shared<eng::Font>("latin", "");
    a.FontAssetCJK = std::make_shared<eng::Font>("cjk", "");
    a.Records = {
        Rec("mixed", {{L::ChineseSimplified, "简"}, {L::English, "en"}}),
        Rec("trad_only", {{L::ChineseTraditional, "繁"}}),
        Rec("dup", {{L::English, "first"}}),
        Rec("dup", {{L::English, "second"}, {L::ChineseSimplified, "第二"}}),
        Rec("two_english", {{L::English, "a"}, {L::English, "b"}, {L::ChineseSimplified, "c"}}),
        Rec("Case", {{L::English, "upper"}}),
    };
    return a;
}

TEST(LocalizationAsset, GetTextPicksFirstRecordAndFallsBackToEnglish) {
    const QorLocalizationAsset a = Table();
    // The results are those of a scan through the first record with the id: a text in the asked
    // language ends it, and English met on the way is kept as the fallback. For "two_english" in
    // Traditional the scan passes a, b and c without a match and gives b, while asking for English
    // stops at a. Language 7 matches nothing and so falls back as well.
    struct Case {
        const char* id;
        L language;
        const char* expected;
    } cases[] = {
        {"mixed", L::ChineseSimplified, "简"},
        {"mixed", L::ChineseTraditional, "en"},  // no Traditional: the English text
        {"mixed", L::English, "en"},
        {"trad_only", L::English, ""},  // neither the language nor English
        {"trad_only", L::ChineseTraditional, "繁"},
        {"dup", L::ChineseSimplified, "first"},  // the later record is never reached
        {"dup", L::English, "first"},
        {"two_english", L::English, "a"},  // the first English wins when English is asked
        {"two_english", L::ChineseTraditional, "b"},  // fallback keeps the last English met
        {"case", L::English, ""},                     // ids are case-sensitive
        {"missing", L::English, ""},
        {"", L::English, ""},
        {"mixed", static_cast<L>(7), "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a.GetText(c.id, c.language), c.expected) << c.id << " / " << int(c.language);
    // A table with no records answers with an empty text too, so a caller needn't check for that
    // first.
    EXPECT_EQ(QorLocalizationAsset().GetText("mixed", L::English), "");
}

// A part that came apart (the browser's Chinese texts) joins the records by id.
TEST(LocalizationAsset, AddedTranslationsJoinTheirRecords) {
    QorLocalizationAsset a = Table();
    QorLocalizationAsset part;
    part.Records = {
        Rec("mixed", {{L::ChineseTraditional, "繁"}, {L::English, "later"}}),
        Rec("dup", {{L::ChineseTraditional, "第一"}}),  // to the first record of the id
        Rec("new", {{L::ChineseSimplified, "新"}}),
    };
    const unsigned before = a.Revision();
    // The part is moved from here and isn't read again.
    a.AddTranslations(std::move(part));
    EXPECT_NE(a.Revision(), before);
    EXPECT_EQ(a.GetText("mixed", L::ChineseTraditional), "繁");
    EXPECT_EQ(a.GetText("mixed", L::ChineseSimplified), "简");
    EXPECT_EQ(a.GetText("mixed", L::English), "en");  // what was there first still wins
    EXPECT_EQ(a.GetText("dup", L::ChineseTraditional), "第一");
    EXPECT_EQ(a.GetText("new", L::ChineseSimplified), "新");
    EXPECT_EQ(a.GetText("new", L::English), "");
    // Three records come in but only "new" adds one, 6 + 1 = 7; "mixed" and "dup" are merged into
    // records already there.
    EXPECT_EQ(a.Records.size(), Table().Records.size() + 1);
    // The part was given no fonts, and joining it must leave the table's own in place.
    EXPECT_EQ(a.FontAssetCJK->name, "cjk");
}

TEST(LocalizationAsset, FontAndKeyPerLanguage) {
    const QorLocalizationAsset a = Table();
    EXPECT_EQ(a.GetFont(L::English)->name, "latin");
    EXPECT_EQ(a.GetFont(L::ChineseSimplified)->name, "cjk");
    EXPECT_EQ(a.GetFont(L::ChineseTraditional)->name, "cjk");
    // A value outside the enum gets the English font, in step with ToKey below, which gives "en"
    // on both sides of the valid range.
    EXPECT_EQ(a.GetFont(static_cast<L>(-1))->name, "latin");
    EXPECT_EQ(QorLanguageHelpers::ToKey(L::English), "en");
    EXPECT_EQ(QorLanguageHelpers::ToKey(L::ChineseSimplified), "zh-Hans");
    EXPECT_EQ(QorLanguageHelpers::ToKey(L::ChineseTraditional), "zh-Hant");
    EXPECT_EQ(QorLanguageHelpers::ToKey(static_cast<L>(3)), "en");
    EXPECT_EQ(QorLanguageHelpers::ToKey(static_cast<L>(-1)), "en");
}

TEST(LocalizationAsset, NewRecordDefaults) {
    LocalizationRecord r;
    EXPECT_EQ(r.ID, "unidentified");
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(r.Translations.size(), 3u);
    EXPECT_EQ(r.Translations[1].Language, L::ChineseSimplified);
    EXPECT_EQ(r.Translations[1].Text, "简体");
    EXPECT_EQ(r.Translations[2].Text, "繁體");
}

TEST(LocalizationAssetLoad, KeepsRecordAndTranslationOrder) {
    LogCapture log;
    // The two fonts use the two accepted forms: an object with a name and a path, and a bare
    // string that is only a name. "Klingon" is no known language, so it costs one warning while
    // the rest of its record still loads.
    auto a = QorLocalizationAsset::LoadFromText(R"({
      "fonts": {"FontAssetEnglish": {"name": "Latin", "path": "fonts/latin.ttf"},
                "FontAssetCJK": "Han"},
      "records": [
        {"id": "x", "translations": {"ChineseTraditional": "乙", "English": "one"}},
        {"id": "x", "translations": {"English": "two"}},
        {"id": "y", "translations": {"Klingon": "?", "English": "why"}}
      ]})",
                                                "inline.json", "/data");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->Records.size(), 3u);
    // Traditional is written before English in the text, so this fails if the reader sorts the
    // keys or goes through the languages in enum order.
    EXPECT_EQ(a->Records[0].Translations[0].Language, L::ChineseTraditional);
    EXPECT_EQ(a->GetText("x", L::English), "one");
    EXPECT_EQ(a->GetText("x", L::ChineseTraditional), "乙");
    EXPECT_EQ(a->GetText("y", L::ChineseSimplified), "why");
    // The relative path is joined to the folder passed as the last argument; a font given by name
    // alone keeps an empty path.
    EXPECT_EQ(a->FontAssetEnglish->path, "/data/fonts/latin.ttf");
    EXPECT_EQ(a->FontAssetCJK->name, "Han");
    EXPECT_EQ(a->FontAssetCJK->path, "");
    EXPECT_TRUE(log.Of(eng::LogLevel::Error).empty());
    const auto warnings = log.Of(eng::LogLevel::Warning);
    // Exactly one warning, which must name the file, the unknown language and the record's id so
    // that the entry can be found.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("inline.json"), std::string::npos);
    EXPECT_NE(warnings[0].find("\"Klingon\""), std::string::npos);
    EXPECT_NE(warnings[0].find("\"y\""), std::string::npos);
}

// A table loaded again from the same text is the parse kept from the time before, handed
// out as a table of the caller's own: changing one load (as the browser build adds its
// Chinese texts) or its fonts leaves the next load as the file has it, each load logs the
// file's warnings, and a file changed in between is read afresh.
TEST(LocalizationAssetLoad, LoadingAgainGivesATableOfItsOwn) {
    // The process id keeps runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zindle_locale_again_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "t.json").string();
    // Each call replaces the whole file. The word goes into the JSON unescaped, so it must hold no
    // quote or backslash.
    const auto write = [&](const char* english) {
        std::ofstream(path) << R"({"fonts": {"FontAssetEnglish": "Latin", "FontAssetCJK": "Han"},
            "records": [{"id": "x", "translations": {"English": ")"
                            << english << R"(", "Elvish": "?"}}]})";
    };
    write("one");
    std::shared_ptr<QorLocalizationAsset> first, second;
    for (auto* load : {&first, &second}) {
        // A capture for each load, so the second must log the warning itself even when its parse
        // was kept from the first.
        LogCapture log;
        *load = QorLocalizationAsset::LoadFromFile(path);
        ASSERT_TRUE(*load);
        ASSERT_EQ(log.Of(eng::LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.Of(eng::LogLevel::Warning)[0].find("\"Elvish\""), std::string::npos);
    }
    // Separate tables aren't enough: the fonts are held by shared pointers, so they are compared
    // too, or a rename through one table would show in the other.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->FontAssetEnglish.get(), second->FontAssetEnglish.get());
    EXPECT_NE(first->FontAssetCJK.get(), second->FontAssetCJK.get());

    QorLocalizationAsset part;
    part.Records = {Rec("x", {{L::ChineseSimplified, "一"}}), Rec("new", {{L::English, "n"}})};
    // Both changes come before the third load. The loop below then covers a table loaded before
    // them and one loaded after.
    first->AddTranslations(std::move(part));
    first->FontAssetEnglish->name = "Other";
    const auto third = QorLocalizationAsset::LoadFromFile(path);
    ASSERT_TRUE(third);
    for (const auto& t : {second, third}) {
        ASSERT_EQ(t->Records.size(), 1u);
        // Only the English text: "Elvish" was dropped on loading and the Simplified text went to
        // the first table alone.
        EXPECT_EQ(t->Records[0].Translations.size(), 1u);
        EXPECT_EQ(t->FontAssetEnglish->name, "Latin");
        // A load starts at revision 0, even after another table from the same file has moved on.
        EXPECT_EQ(t->Revision(), 0u);
    }
    EXPECT_EQ(first->GetText("x", L::ChineseSimplified), "一");

    // "two" is as long as "one", so the file keeps its size and a reader that compared sizes alone
    // would hand back the old text.
    write("two");
    const auto changed = QorLocalizationAsset::LoadFromFile(path);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->GetText("x", L::English), "two");
    std::filesystem::remove_all(dir);
}

TEST(LocalizationAssetLoad, BadFilesGiveOneErrorNamingFileAndFault) {
    // Lines and columns count from 1. In the first case the third line has four spaces, the 18
    // characters of the quoted key, a colon, a space and "a" with its quotes, which makes 27; the
    // first comma is column 28 and the stray one 29. In the last case the byte 0xff, never valid
    // in UTF-8, is the 12th.
    struct Case {
        const char* text;
        const char* expected;  // part of the error
    } cases[] = {
        {"{\n  \"fonts\": {\n    \"FontAssetEnglish\": \"a\",,\n", "at line 3, column 29"},
        {"", "at line 1, column 1"},
        {"[1, 2]", "the top level must be an object"},
        {R"({"records": []})", "the top level has no \"fonts\""},
        {R"({"fonts": {"FontAssetEnglish": "a"}, "records": []})", "fonts has no \"FontAssetCJK\""},
        {R"({"fonts": {"FontAssetEnglish": "a", "FontAssetCJK": 3}, "records": []})",
         "fonts.FontAssetCJK must be a string or an object"},
        {R"({"fonts": {"FontAssetEnglish": "a", "FontAssetCJK": "b"}, "records": {}})",
         "\"records\" must be an array"},
        {R"({"fonts": {"FontAssetEnglish": "a", "FontAssetCJK": "b"},
             "records": [{"id": "k", "translations": {"English": 5}}]})",
         "records[0].translations.English must be a string"},
        {R"({"fonts": {"FontAssetEnglish": "a", "FontAssetCJK": "b"},
             "records": [{"id": "k", "translations": {}}, {"translations": {}}]})",
         "records[1] has no \"id\""},
        {"{\"fonts\": \"\xff\"}", "at line 1, column 12"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        auto a = QorLocalizationAsset::LoadFromText(c.text, "t.json");
        EXPECT_FALSE(a) << c.text;
        const auto errors = log.Of(eng::LogLevel::Error);
        // One error and no more: reading stops at the first fault instead of reporting what
        // follows from it.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find("t.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST(LocalizationAssetLoad, MissingAndUnreadableFiles) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zindle_locale_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string missing = (dir / "nope.json").string();
    {
        LogCapture log;
        EXPECT_FALSE(QorLocalizationAsset::LoadFromFile(missing));
        const auto errors = log.Of(eng::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(missing), std::string::npos);
        EXPECT_NE(errors[0].find("does not exist"), std::string::npos);
    }
    {
        LogCapture log;
        // A folder exists but can't be read as a file. Only the count is checked here, not the
        // wording.
        EXPECT_FALSE(QorLocalizationAsset::LoadFromFile(dir.string()));
        ASSERT_EQ(log.Of(eng::LogLevel::Error).size(), 1u);
    }
    const std::string broken = (dir / "broken.json").string();
    std::ofstream(broken) << "{\"fonts\": {}\n  oops";
    {
        LogCapture log;
        EXPECT_FALSE(QorLocalizationAsset::LoadFromFile(broken));
        const auto errors = log.Of(eng::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(broken + " is not valid JSON at line 2, column 3"),
                  std::string::npos)
            << errors[0];
    }
    std::filesystem::remove_all(dir);
}

// The shipped table: loads cleanly and has every id in all three languages.
TEST(LocalizationAssetLoad, ShippedTableIsCompleteInThreeLanguages) {
    const char* assets = std::getenv("ZINDLE_ASSETS");
    // Without the variable the test fails rather than being skipped, and it stops here because a
    // std::string can't be built from null.
    ASSERT_NE(assets, nullptr);
    LogCapture log;
    auto a = QorLocalizationAsset::LoadFromFile(std::string(assets) + "/translations.json");
    ASSERT_TRUE(a);
    // No lines at any level, so a warning about an unknown language fails this as well.
    EXPECT_TRUE(log.lines.empty());
    const char* ids[] = {
        "normal", "hard", "level", "level_type_3d", "level_type_space", "level_type_gravity",
        "level_type_endless", "new_best", "best", "tutorial_two_matches",
        "tutorial_different_wont_match", "tutorial_cubes_are_3d", "tutorial_good_job",
        "tutorial_try_another_two", "tutorial_swipe_left", "tutorial_try_another_match",
        "tutorial_finish_game", "level_prep_gravity", "level_prep_space", "level_prep_endless",
        // fixed labels of the screens
        "time", "level_complete", "next_level", "play_again", "share", "levels", "times_up",
        "watch_video_for_time", "try_again", "paused", "resume", "restart", "next", "ok", "back",
        "language", "language_english", "language_chinese_simplified",
        "language_chinese_traditional", "more_info", "privacy_policy", "ads_data_privacy",
        "personalized_ads", "personalized_ads_info", "quit_question", "quit", "cancel"};
    // A missing Chinese text would still pass here, because GetText falls back to English; the
    // count of three translations per record below is what catches it.
    for (const char* id : ids)
        for (L l : {L::English, L::ChineseSimplified, L::ChineseTraditional})
            EXPECT_FALSE(a->GetText(id, l).empty()) << id << " " << int(l);
    // Lookups stop at the first record with an id, so a duplicate would go unnoticed unless the
    // ids were gathered here.
    std::set<std::string> seen;
    for (const auto& r : a->Records) {
        EXPECT_TRUE(seen.insert(r.ID).second) << "duplicate id " << r.ID;
        EXPECT_EQ(r.Translations.size(), 3u) << r.ID;
    }
    // The share text calls the endless kind 無盡 / 无尽: the table must agree.
    EXPECT_EQ(a->GetText("level_type_endless", L::ChineseTraditional), "無盡");
    EXPECT_EQ(a->GetText("level_type_endless", L::ChineseSimplified), "无尽");
}

}  // namespace
