#include "services/HouseBannerStrip.h"

#include <algorithm>

#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "services/QorUtils.h"
#include "services/RecordingServices.h"

void HouseBannerStrip::Awake() {
    auto* button = GetComponent<eng::Button>();
    if (!button) button = node()->AddComponent<eng::Button>();
    auto self = eng::RefOf(this);
    button->onClick.Add([self] {
        if (auto* strip = self.Get()) strip->_Open();
    });
}

void HouseBannerStrip::_Open() {
    // Through the game's own opener, which opens only web addresses.
    if (Link == "store")
        QorUtils::PresentSolvaneStore();
    else if (!Link.empty())
        QorUtils::OpenURL(Link);
}

int HouseBannerStrip::FontSizeFor(const std::string& text, float width, float height) {
    // Width in ems: about half an em for a Latin letter, a whole one for a Chinese character
    // (a UTF-8 lead byte of three or more bytes).
    float ems = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            ems += 0.56f;
        else if (c >= 0xE0)
            ems += 1.0f;
    }
    float size = height * 0.34f;
    if (ems > 0.0f) size = std::min(size, width * 0.9f / ems);
    return std::max(8, int(size));
}

void HouseBannerStrip::Update() {
    auto* rect = GetComponent<eng::RectTransform>();
    if (!rect) return;
    const float height = SmartBannerHeightPixels();
    rect->sizeDelta.y = height;
    if (eng::Node* text = node()->Find("Text"))
        if (auto* label = text->GetComponent<eng::Label>())
            label->fontSize = FontSizeFor(label->text, float(eng::Screen::Width()), height);
}
