/*
 * Keeps the language in a session cache in front of the key-value store, while the advert consent
 * is read from the store at each call. The first GetLanguage fills the cache; SetLanguage updates
 * both.
 */
#include "locale/QorSettings.h"

#include "engine/store/KeyValueStore.h"
#include "engine/system/ContextValue.h"

namespace {
eng::ContextValue<std::optional<QorLanguage>> g_language;
}  // namespace

std::optional<QorLanguage>& QorSettings::_language() {
    return g_language.Get();
}
eng::Event<> QorSettings::ReceiveAdMobPersonalizedAdsChanged;

QorLanguage QorSettings::GetLanguage() {
    if (_language()) return *_language();
    const std::string stored = eng::KeyValueStore::Current().GetString(LANGUAGE_KEY, "");
    if (auto language = QorLanguageHelpers::FromName(stored)) {
        _language() = *language;
        return *language;
    }
    // Writes the default back, so the next session finds a valid name.
    SetLanguage(QorLanguage::English);
    return QorLanguage::English;
}

void QorSettings::SetLanguage(QorLanguage language) {
    _language() = language;
    eng::KeyValueStore::Current().SetString(LANGUAGE_KEY, QorLanguageHelpers::ToName(language));
}

bool QorSettings::ShouldReceiveAdMobPersonalizedAds() {
    return eng::KeyValueStore::Current().GetInt(ADMOB_RECEIVE_PERSONALIZED_ADS_KEY, 1) == 1;
}

void QorSettings::SetReceiveAdMobPersonalizedAds(bool receive) {
    eng::KeyValueStore::Current().SetInt(ADMOB_RECEIVE_PERSONALIZED_ADS_KEY, receive ? 1 : 0);
    // Raised even when the value is unchanged.
    ReceiveAdMobPersonalizedAdsChanged.Invoke();
}
