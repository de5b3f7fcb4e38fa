#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "locale/QorLanguage.h"
#include "services/BuildSettings.h"

// Store pages, the rating prompt and opening addresses.
class QorUtils : public eng::ComponentOf<QorUtils> {
  public:
    enum class StoreProductEnum : int32_t { Zindle = 1, Product2 = 2, Product3 = 3 };

    static constexpr const char* SOLVANE_PRIVACY_URL = BuildSettings::SOLVANE_PRIVACY_URL;
    static constexpr const char* PlayStoreSolvane = BuildSettings::PLAY_STORE_DEVELOPER;

    // On Android the system opens the address; the desktop, web and headless builds open
    // it in the browser. Only http and https addresses are opened; anything else is refused
    // with a warning. Other platforms do nothing.
    static void OpenURL(const std::string& url);
    // The Android store's page of a product (values 1 to 3); other values do nothing.
    static void OpenProductForReview(StoreProductEnum storeProduct);
    static void OpenProductForReview(int storeProduct) {
        OpenProductForReview(static_cast<StoreProductEnum>(storeProduct));
    }
    // The Android store's page of the maker.
    static void PresentSolvaneStore();
    // The platform's in-app rating prompt; nothing on Android.
    static void RequestForReview();
    // The device language is not detected: the game starts in English.
    static QorLanguage PreferredLanguage() { return QorLanguage::English; }

    // The Android store identifier of a product, or "" for other values.
    static std::string StoreId(StoreProductEnum storeProduct);
    // Whether an address is an http or https address with something after the scheme.
    static bool IsWebAddress(const std::string& url);
    // Percent-encoding of a query value.
    static std::string UrlEncode(const std::string& value);
};
