/*
 * Opens web addresses and store pages and asks for a rating. The store methods build an address
 * from BuildSettings and a percent-encoded identifier, then go through OpenURL, which checks the
 * platform first and the scheme second. The rating request goes to the game service instead.
 */
#include "services/QorUtils.h"

#include <cctype>

#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "services/OutsideServices.h"
#include "services/Services.h"

namespace {

using eng::RuntimePlatform;

// Platforms whose address opening is the browser of a desktop or web page.
bool OpensInBrowser() {
    switch (eng::Platform::Current()) {
        case RuntimePlatform::Desktop:
        case RuntimePlatform::Web:
        case RuntimePlatform::Headless:
        case RuntimePlatform::LinuxEditor:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::MacEditor:
            return true;
        default:
            return false;
    }
}

bool OpensAddresses() {
    return eng::Platform::Current() == RuntimePlatform::Android || OpensInBrowser();
}

}  // namespace

bool QorUtils::IsWebAddress(const std::string& url) {
    auto startsWith = [&](const char* scheme) {
        const std::string s(scheme);
        if (url.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::string QorUtils::UrlEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 from turning negative, which would break both
    // isalnum and the index into hex.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High half first, then low half: a blank is 0x20 and becomes "%20". Text beyond ASCII
            // is encoded byte by byte, so a two-byte UTF-8 letter gives two such groups.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void QorUtils::OpenURL(const std::string& url) {
    // Platforms that open nothing leave before the scheme check, so they log no warning either.
    if (!OpensAddresses()) return;
    // Every address the game opens is a web page, but one of them (the advert partner's
    // data-privacy page) comes from outside; other schemes could start arbitrary apps or
    // read local files, so they are refused on every platform.
    if (!IsWebAddress(url)) {
        eng::Log::Warning("Refused to open \"" + url +
                          "\": only http and https addresses are opened");
        return;
    }
    eng::Platform::OpenURL(url);
}

std::string QorUtils::StoreId(StoreProductEnum storeProduct) {
    switch (storeProduct) {
        case StoreProductEnum::Zindle:
            return BuildSettings::PLAY_STORE_ID_ZINDLE;
        case StoreProductEnum::Product2:
            return BuildSettings::PLAY_STORE_ID_PRODUCT_2;
        case StoreProductEnum::Product3:
            return BuildSettings::PLAY_STORE_ID_PRODUCT_3;
    }
    // Reached by values outside the enum, which the int overload of OpenProductForReview can pass
    // in. The empty result makes that method return without opening a page.
    return {};
}

void QorUtils::OpenProductForReview(StoreProductEnum storeProduct) {
    const std::string id = StoreId(storeProduct);
    if (id.empty()) return;
    OpenURL(std::string(BuildSettings::PLAY_STORE_HOST) +
            "/store/apps/details?id=" + UrlEncode(id));
}

void QorUtils::PresentSolvaneStore() {
    OpenURL(std::string(BuildSettings::PLAY_STORE_HOST) +
            "/store/apps/developer?id=" + UrlEncode(PlayStoreSolvane));
}

void QorUtils::RequestForReview() {
    if (eng::Platform::Current() == RuntimePlatform::Android) return;
    Services::GameService().RequestReview();
}
