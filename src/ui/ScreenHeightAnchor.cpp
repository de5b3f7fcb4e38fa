/*
 * Turns a fraction of the screen's height into a fraction of the parent's and writes it to both
 * vertical anchors.
 */
#include "ui/ScreenHeightAnchor.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/system/Screen.h"
#include "engine/ui/RectTransform.h"

void ScreenHeightAnchor::Update() {
    auto* rect = GetComponent<eng::RectTransform>();
    eng::Node* parentNode = node()->Parent();
    auto* parent = parentNode ? parentNode->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect || !parent) return;
    const eng::Rect area = parent->ScreenRect();
    if (area.height < 1.0f) return;
    // On a 2000 pixel screen, a parent starting at 100 and 1900 high gives (980 - 100) / 1900,
    // about 0.463.
    const float y = (ScreenFraction * float(eng::Screen::Height()) - area.y) / area.height;
    if (std::fabs(rect->anchorMin.y - y) > 1e-4f || std::fabs(rect->anchorMax.y - y) > 1e-4f) {
        rect->anchorMin.y = y;
        rect->anchorMax.y = y;
    }
}
