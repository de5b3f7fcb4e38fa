#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

#include "engine/android/AndroidBridge.h"
#include "engine/android/RecordingAndroidBridge.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/system/Context.h"
#include "engine/system/Platform.h"
#include "engine/system/Screen.h"
#include "locale/QorSettings.h"
#include "services/OutsideServices.h"
#include "services/RecordingServices.h"
#include "services/Services.h"

// Bridge call lines with object handles renamed in order of appearance (#a, #b, ...), so
// expectations state which calls share an object without depending on handle numbers.
inline std::vector<std::string> CallLines(const eng::RecordingAndroidBridge& bridge,
                                          bool withProxies = true) {
    std::vector<std::string> out;
    // Shared by all entries, so a handle keeps its letter from one line to the next.
    std::map<std::string, std::string> names;
    const std::regex handle("#[0-9]+");
    for (const auto& e : bridge.Entries()) {
        // Skipped before any renaming, so handles seen only in proxy entries use up no letters.
        if (!withProxies && e.kind == eng::RecordingAndroidBridge::Kind::Proxy) continue;
        std::string line = e.Text(), renamed;
        auto begin = std::sregex_iterator(line.begin(), line.end(), handle);
        size_t last = 0;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            auto [slot, fresh] = names.try_emplace(it->str(), "");
            // The size already counts the new entry: the first handle gets 'a' + 1 - 1, which is
            // #a. A line "f(#12, #7, #12)" becomes "f(#a, #b, #a)".
            if (fresh) slot->second = "#" + std::string(1, char('a' + names.size() - 1));
            renamed += line.substr(last, size_t(it->position()) - last) + slot->second;
            last = size_t(it->position() + it->length());
        }
        // Adds the text after the last handle; with no handle, last is still 0 and the whole line
        // is kept.
        out.push_back(renamed + line.substr(last));
    }
    return out;
}

// Fresh store, platform, bridge and recording services for every test: its own runtime
// context, gone with the test.
struct ServiceFixture : ::testing::Test {
    // Declared first, so it is built before the members below and destroyed after them.
    eng::Context context;
    std::shared_ptr<eng::MemoryStore> store = std::make_shared<eng::MemoryStore>();
    std::shared_ptr<eng::RecordingAndroidBridge> bridge =
        std::make_shared<eng::RecordingAndroidBridge>();
    std::shared_ptr<RecordingBannerAdService> banner = std::make_shared<RecordingBannerAdService>();
    std::shared_ptr<RecordingVideoAdService> video = std::make_shared<RecordingVideoAdService>();
    std::shared_ptr<RecordingAnalyticsService> analytics =
        std::make_shared<RecordingAnalyticsService>();
    std::shared_ptr<RecordingGameService> games = std::make_shared<RecordingGameService>();
    std::vector<std::string> opened;
    int urlListener = 0;

    void SetUp() override {
        eng::KeyValueStore::SetCurrent(store);
        eng::AndroidBridge::SetCurrent(bridge);
        Services::SetBanner(banner);
        Services::SetVideo(video);
        Services::SetAnalytics(analytics);
        Services::SetGameService(games);
        eng::Platform::SetUrlOpener([](const std::string&) {});
        // The lambda captures this, so TearDown has to remove it before the fixture is destroyed.
        urlListener =
            eng::Platform::UrlOpened.Add([this](const std::string& u) { opened.push_back(u); });
    }
    void TearDown() override {
        eng::Platform::UrlOpened.Remove(urlListener);
        QorSettings::ReceiveAdMobPersonalizedAdsChanged.Clear();
    }
};
