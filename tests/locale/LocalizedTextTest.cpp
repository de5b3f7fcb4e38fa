/*
 * Drives a component that writes translated text and a matching font into the label on the same
 * node. The component takes its table from the umbrella on the camera and the language from the
 * settings, and rewrites the label at a world step when its id, text function, language or table
 * has changed. The tests therefore make a change, step the world once, then read the label; text
 * written straight into the label in between shows whether a rewrite took place.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Label.h"
#include "locale/QorLocalizedText.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"

namespace {

using L = QorLanguage;

// hello has no traditional Chinese and bye has English alone; the tests use these gaps to reach
// the fallback to English.
std::shared_ptr<QorLocalizationAsset> Table() {
    auto a = std::make_shared<QorLocalizationAsset>();
    a->FontAssetEnglish = std::make_shared<eng::Font>("latin", "");
    a->FontAssetCJK = std::make_shared<eng::Font>("cjk", "");
    LocalizationRecord hello;
    hello.ID = "hello";
    hello.Translations = {{L::English, "Hello"}, {L::ChineseSimplified, "你好"}};
    LocalizationRecord bye;
    bye.ID = "bye";
    bye.Translations = {{L::English, "Bye"}};
    a->Records = {hello, bye};
    return a;
}

struct LocalizedTextTest : ::testing::Test {
    eng::World world;
    eng::Node* camera = nullptr;
    std::shared_ptr<QorLocalizationAsset> table = Table();

    void SetUp() override {
        // The fresh store goes in before the cached language is dropped, so the next read starts
        // from an empty store and yields English.
        eng::KeyValueStore::SetCurrent(std::make_shared<eng::MemoryStore>());
        QorSettings::_language().reset();
        camera = world.CreateNode("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<eng::Camera>();
        camera->AddComponent<QorUmbrella>(table);
    }
    void TearDown() override {
        QorSettings::_language().reset();
        eng::KeyValueStore::SetCurrent(nullptr);
    }
    // A label node with a localized text, built while loading so both wake together.
    std::pair<eng::Label*, QorLocalizedText*> MakeLabel(const std::string& id) {
        world.BeginLoad();
        eng::Node* n = world.CreateNode("Text");
        auto* label = n->AddComponent<eng::Label>();
        auto* text = n->AddComponent<QorLocalizedText>(id);
        world.EndLoad();
        return {label, text};
    }
};

TEST_F(LocalizedTextTest, FollowsIdLanguageAndFont) {
    auto [label, text] = MakeLabel("hello");
    EXPECT_EQ(label->text, "Hello");  // built at creation
    EXPECT_EQ(label->font->name, "latin");
    EXPECT_FALSE(text->IsDirty());

    QorSettings::SetLanguage(L::ChineseSimplified);
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "你好");
    EXPECT_EQ(label->font->name, "cjk");

    QorSettings::SetLanguage(L::ChineseTraditional);  // no translation: English, CJK font
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "Hello");
    EXPECT_EQ(label->font->name, "cjk");

    text->TranslationID("bye");
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "Bye");
}

// The label is only rewritten when something it depends on changed; anything else that
// writes the label in between (a screen composing a text) is left alone.
TEST_F(LocalizedTextTest, RebuildsOnlyWhenDirtyOrLanguageChanged) {
    auto [label, text] = MakeLabel("hello");
    // A rebuild would overwrite this marker.
    label->text = "written elsewhere";
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "written elsewhere");

    text->TranslationID("hello");  // same id: not dirty
    EXPECT_FALSE(text->IsDirty());
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "written elsewhere");

    QorSettings::SetLanguage(L::English);  // same language as before
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "written elsewhere");

    int calls = 0;
    std::string suffix = "!";
    // Setting a function marks the text dirty. The function is given the translated string and its
    // result goes to the label, so "Hello" becomes "Hello!".
    text->GetTextFunc([&](const std::string& s) {
        ++calls;
        return s + suffix;
    });
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "Hello!");
    EXPECT_EQ(calls, 1);
    world.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);

    // The text cannot see a change in a captured variable, so the caller has to mark it dirty.
    suffix = "?";
    text->SetDirty();
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "Hello?");
    EXPECT_EQ(calls, 2);
}

// Translations that arrive later (the browser's Chinese texts) replace the English
// stand-in at the next update, without a change of language.
TEST_F(LocalizedTextTest, ShowsTranslationsAddedToItsTable) {
    QorSettings::SetLanguage(L::ChineseSimplified);
    auto [label, text] = MakeLabel("bye");
    EXPECT_EQ(label->text, "Bye");
    QorLocalizationAsset part;
    LocalizationRecord bye;
    bye.ID = "bye";
    bye.Translations = {{L::ChineseSimplified, "再见"}};
    part.Records = {bye};
    // The shared table is changed in place, so neither the id, the language nor the table pointer
    // differs; the text has to notice the new content itself.
    table->AddTranslations(std::move(part));
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "再见");
    EXPECT_EQ(label->font->name, "cjk");
    label->text = "written elsewhere";  // and after that, only on a change again
    world.Step(1.0f / 60);
    EXPECT_EQ(label->text, "written elsewhere");
}

TEST_F(LocalizedTextTest, WithoutTableOrIdStaysDirtyAndRetries) {
    // The table is taken away before the label is made, so the build at creation has nothing to
    // read and leaves the text dirty.
    camera->GetComponent<QorUmbrella>()->LocalizationAsset = nullptr;
    auto [label, text] = MakeLabel("hello");
    label->text = "kept";
    world.Step(1.0f / 60);
    EXPECT_TRUE(text->IsDirty());
    EXPECT_EQ(label->text, "kept");

    camera->GetComponent<QorUmbrella>()->LocalizationAsset = table;
    // The text is still dirty, so the step tries again with no call to SetDirty.
    world.Step(1.0f / 60);
    EXPECT_FALSE(text->IsDirty());
    EXPECT_EQ(label->text, "Hello");

    auto [label2, text2] = MakeLabel("");
    label2->text = "untouched";
    world.Step(1.0f / 60);
    EXPECT_TRUE(text2->IsDirty());
    EXPECT_EQ(label2->text, "untouched");
    text2->TranslationID("bye");
    world.Step(1.0f / 60);
    EXPECT_EQ(label2->text, "Bye");
}

TEST_F(LocalizedTextTest, NodeWithoutLabelBecomesClean) {
    eng::Node* n = world.CreateNode("Bare");
    auto* text = n->AddComponent<QorLocalizedText>("hello");
    // With no label to write, staying dirty would mean a retry at every step; the build counts as
    // done and records the language.
    EXPECT_FALSE(text->IsDirty());
    EXPECT_EQ(text->CurrentLanguage(), L::English);
}

TEST_F(LocalizedTextTest, UmbrellaAnnouncesItsFirstFrame) {
    int calls = 0;
    // The event is static and outlives the test, while the callback refers to a local, so it has
    // to be removed at the end.
    const int id = QorUmbrella::FirstFrame.Add([&](QorUmbrella& u) {
        EXPECT_EQ(u.LocalizationAsset, table);
        ++calls;
    });
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
    QorUmbrella::FirstFrame.Remove(id);
}

}  // namespace
