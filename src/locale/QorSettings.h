#pragma once
#include <optional>

#include "engine/scene/Event.h"
#include "locale/QorLanguage.h"

// The player's stored choices: the language of the texts and the consent to personalised
// adverts. Both live in the key-value store; the language is read from it at most once
// per game session (runtime context) and then kept.
class QorSettings {
  public:
    static constexpr const char* LANGUAGE_KEY = "qor_settings_language";
    static constexpr const char* ADMOB_RECEIVE_PERSONALIZED_ADS_KEY =
        "qor_settings_admob_receive_personalized_ads";

    // The cached current language; empty until the first GetLanguage or SetLanguage. Kept in
    // the runtime context, so every game session starts without one.
    static std::optional<QorLanguage>& _language();
    // Raised after the advert consent has been written.
    static eng::Event<> ReceiveAdMobPersonalizedAdsChanged;

    // A stored name other than the three enumeration names (compared exactly) is replaced
    // by "English" in the store.
    static QorLanguage GetLanguage();
    static void SetLanguage(QorLanguage language);

    // Absent counts as allowed; any stored value other than 1 as not allowed.
    static bool ShouldReceiveAdMobPersonalizedAds();
    static void SetReceiveAdMobPersonalizedAds(bool receive);
};
