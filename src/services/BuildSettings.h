#pragma once

// Identifiers that belong to this build of the game rather than to its code: advert
// network accounts, store identifiers, web addresses and the game-services prefix. They are
// gathered here so a differently branded or differently published build changes one file.
namespace BuildSettings {

// Advert network: the application identifier given at initialisation and the banner unit.
// These are the network's published sample identifiers, which serve test adverts only; a
// release build puts its own account's identifiers here.
inline constexpr const char* ADMOB_APP_ID_ANDROID = "ca-app-pub-3940256099942544~3347511713";
inline constexpr const char* ADMOB_BANNER_AD_UNIT_ANDROID =
    "ca-app-pub-3940256099942544/6300978111";
// The device that receives test adverts during development (32 upper-case hex digits).
inline constexpr const char* ADMOB_TEST_DEVICE = "5A1D3C9E7B2F40A8916E0D4C3B2A1F07";

// The maker's web site.
inline constexpr const char* SOLVANE_PRIVACY_URL = "https://www.solvane.com/privacy";
inline constexpr const char* GAME_PAGE_URL = "https://www.solvane.com/zindle";
// What the local data-privacy page service answers (the advert partner's page on devices).
inline constexpr const char* DATA_PRIVACY_PAGE_URL = "https://www.solvane.com/privacy#adverts";

// The Android store: its site, the developer name and the products' bundle identifiers.
inline constexpr const char* PLAY_STORE_HOST = "https://play.google.com";
inline constexpr const char* PLAY_STORE_DEVELOPER = "Solvane";
inline constexpr const char* PLAY_STORE_ID_ZINDLE = "com.solvane.zindle";
inline constexpr const char* PLAY_STORE_ID_PRODUCT_2 = "com.solvane.tilewords";
inline constexpr const char* PLAY_STORE_ID_PRODUCT_3 = "com.solvane.colorrun";
// The other phone platform's store identifiers of the same products (unused on Android).
inline constexpr const char* APP_STORE_ID_ZINDLE = "1400000001";
inline constexpr const char* APP_STORE_ID_PRODUCT_2 = "1400000002";
inline constexpr const char* APP_STORE_ID_PRODUCT_3 = "1400000003";

// Achievement and leaderboard identifiers are this prefix and a final component.
inline constexpr const char* GAME_SERVICES_PREFIX = "com.solvane.zindle.";

// The house advert service of the desktop and web builds: seconds a "video" card counts down.
inline constexpr float HOUSE_VIDEO_SECONDS = 5.0f;

}  // namespace BuildSettings
