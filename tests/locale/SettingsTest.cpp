/*
 * Checks how settings pass between a key-value store and their callers: the language with its
 * cache, the consent for personalised ads, and the player's switches. Tests write raw values into
 * a memory store to see how they are read, then call the setters and look at the raw value, the
 * events and the audio flag. The cached language and the ad event are static, so the fixture
 * resets them around the tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "locale/PlayerSettings.h"
#include "locale/QorSettings.h"

namespace {

struct SettingsTest : ::testing::Test {
    std::shared_ptr<eng::MemoryStore> store = std::make_shared<eng::MemoryStore>();
    void SetUp() override {
        eng::KeyValueStore::SetCurrent(store);
        QorSettings::_language().reset();
    }
    void TearDown() override {
        QorSettings::_language().reset();
        QorSettings::ReceiveAdMobPersonalizedAdsChanged.Clear();
        eng::KeyValueStore::SetCurrent(nullptr);
    }
};

TEST_F(SettingsTest, StoredLanguageNames) {
    // Names must match exactly, case included. A name that is absent or not recognised reads as
    // English, and that answer is written back, so "zh-Hant" leaves "English" in the store.
    struct Case {
        std::optional<std::string> stored;
        QorLanguage expected;
        std::string storedAfter;
    } cases[] = {
        {std::nullopt, QorLanguage::English, "English"},
        {"", QorLanguage::English, "English"},
        {"english", QorLanguage::English, "English"},
        {"chinesesimplified", QorLanguage::English, "English"},
        {"zh-Hant", QorLanguage::English, "English"},
        {"ChineseSimplified", QorLanguage::ChineseSimplified, "ChineseSimplified"},
        {"ChineseTraditional", QorLanguage::ChineseTraditional, "ChineseTraditional"},
    };
    for (const auto& c : cases) {
        store->DeleteAll();
        // Without this the second case would still get the first one's cached answer.
        QorSettings::_language().reset();
        if (c.stored) store->SetString(QorSettings::LANGUAGE_KEY, *c.stored);
        EXPECT_EQ(QorSettings::GetLanguage(), c.expected) << c.stored.value_or("<absent>");
        EXPECT_EQ(store->GetString("qor_settings_language"), c.storedAfter);
    }
}

TEST_F(SettingsTest, LanguageIsReadOnceThenCached) {
    store->SetString("qor_settings_language", "ChineseTraditional");
    EXPECT_EQ(QorSettings::GetLanguage(), QorLanguage::ChineseTraditional);
    store->SetString("qor_settings_language", "English");  // written behind the cache
    EXPECT_EQ(QorSettings::GetLanguage(), QorLanguage::ChineseTraditional);
    // The setter updates cache and store together, where the direct write reached the store alone.
    QorSettings::SetLanguage(QorLanguage::ChineseSimplified);
    EXPECT_EQ(QorSettings::GetLanguage(), QorLanguage::ChineseSimplified);
    EXPECT_EQ(store->GetString("qor_settings_language"), "ChineseSimplified");
}

TEST_F(SettingsTest, PersonalisedAdsConsent) {
    EXPECT_TRUE(QorSettings::ShouldReceiveAdMobPersonalizedAds());  // absent counts as 1
    int calls = 0;
    QorSettings::ReceiveAdMobPersonalizedAdsChanged.Add([&] {
        // Subscribers see the new value already stored.
        EXPECT_FALSE(QorSettings::ShouldReceiveAdMobPersonalizedAds());
        ++calls;
    });
    QorSettings::SetReceiveAdMobPersonalizedAds(false);
    EXPECT_EQ(calls, 1);
    // The default of -1 tells a stored 0 from an absent key.
    EXPECT_EQ(store->GetInt("qor_settings_admob_receive_personalized_ads", -1), 0);
    QorSettings::ReceiveAdMobPersonalizedAdsChanged.Clear();
    QorSettings::SetReceiveAdMobPersonalizedAds(true);  // no subscriber: nothing to call
    EXPECT_EQ(store->GetInt("qor_settings_admob_receive_personalized_ads", -1), 1);
    EXPECT_TRUE(QorSettings::ShouldReceiveAdMobPersonalizedAds());
    // Consent counts when the stored value is exactly 1; 2 and -1 read as refusal, unlike an
    // absent key.
    for (int v : {2, -1, 0}) {
        store->SetInt("qor_settings_admob_receive_personalized_ads", v);
        EXPECT_FALSE(QorSettings::ShouldReceiveAdMobPersonalizedAds()) << v;
    }
}

}  // namespace

// The player's switches: their defaults, what an odd stored value reads as, the driver's
// names, and the sound switch reaching the audio.
TEST_F(SettingsTest, PlayerSwitchesReadStoredValuesWithTheirDefaults) {
    using N = PlayerSettings::Name;
    // Sound and vibration default to on, symbols and reduced motion to off. Of the odd values, 7
    // reads as on for sound and -1 as off for reduced motion.
    const struct {
        N name;
        std::optional<int> stored;
        bool expected;
    } cases[] = {
        {N::Sound, std::nullopt, true},
        {N::Vibration, std::nullopt, true},
        {N::Symbols, std::nullopt, false},
        {N::ReducedMotion, std::nullopt, false},
        {N::Sound, 0, false},
        {N::Symbols, 1, true},
        {N::Sound, 7, true},
        {N::ReducedMotion, -1, false},
    };
    for (const auto& c : cases) {
        store->DeleteAll();
        if (c.stored) store->SetInt(PlayerSettings::KeyOf(c.name), *c.stored);
        EXPECT_EQ(PlayerSettings::Get(c.name), c.expected)
            << PlayerSettings::ToString(c.name) << " " << c.stored.value_or(-99);
    }
    for (N name : PlayerSettings::ALL)
        EXPECT_EQ(PlayerSettings::FromString(PlayerSettings::ToString(name)), name);
    EXPECT_EQ(PlayerSettings::FromString("Sound"), std::nullopt);

    std::vector<std::pair<N, bool>> changes;
    const int id = PlayerSettings::Changed.Add([&](N n, bool on) { changes.emplace_back(n, on); });
    PlayerSettings::Set(N::Sound, false);
    EXPECT_FALSE(eng::AudioSource::SoundOn());
    EXPECT_EQ(store->GetInt(PlayerSettings::SOUND_KEY, -1), 0);
    // Toggle starts from the stored 0, so it turns the sound back on.
    PlayerSettings::Toggle(N::Sound);
    EXPECT_TRUE(eng::AudioSource::SoundOn());
    store->SetInt(PlayerSettings::SOUND_KEY, 0);
    // Apply carries a value written straight into the store over to the audio and raises no change
    // event: the list below holds just the two earlier calls.
    PlayerSettings::Apply();
    EXPECT_FALSE(eng::AudioSource::SoundOn());
    PlayerSettings::Changed.Remove(id);
    EXPECT_EQ(changes, (std::vector<std::pair<N, bool>>{{N::Sound, false}, {N::Sound, true}}));
    // The sound flag is static, so it is put back on for the tests that follow.
    eng::AudioSource::SetSoundOn(true);
}
