#include "ui/QorUI.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/system/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

QorUI::Margins QorUI::ComputeMargins(glm::vec2 R, glm::vec2 screenSize, float safeX, float safeY,
                                     float safeW, float safeH, float banner) {
    const float W = std::max(1.0f, screenSize.x);
    const float H = std::max(1.0f, screenSize.y);
    // The formulas below measure y as the margin above the safe area; the platform reports
    // the safe area from the bottom edge, so turn it over first.
    const float x = safeX;
    const float y = H - (safeY + safeH);
    const float w = std::max(1.0f, safeW);
    // A banner taller than the safe area would leave nothing (or less) to lay out in and a
    // division by zero; keep at least one pixel.
    const float h = std::max(1.0f, safeH - std::max(0.0f, banner));

    Margins m;
    m.referenceResolution = {R.x * W / w, R.y * H / h};
    const float sx = R.x / W;
    const float sy = R.y / H;
    m.offsetMin = {sx * x, sy * (H - (y + h))};
    m.offsetMax = {sx * (x + w - W), -sy * y};
    return m;
}

void QorUI::RestrictToSafeArea(glm::vec2 referenceResolution, eng::CanvasScaler* scaler,
                               eng::Node* root, float bottomBannerHeight) {
    const eng::Rect safe = eng::Screen::SafeArea();
    const Margins m = ComputeMargins(referenceResolution,
                                     {float(eng::Screen::Width()), float(eng::Screen::Height())},
                                     safe.xMin(), safe.yMin(), safe.xMax() - safe.xMin(),
                                     safe.yMax() - safe.yMin(), bottomBannerHeight);
    if (scaler) scaler->referenceResolution = m.referenceResolution;
    if (root) _RestrictToSafeArea(root, m.offsetMin, m.offsetMax);
}

void QorUI::_RestrictToSafeArea(eng::Node* root, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    if (root->name == "SafeArea") {
        if (auto* rect = root->GetComponent<eng::RectTransform>()) {
            rect->offsetMin(offsetMin);
            rect->offsetMax(offsetMax);
        }
    }
    for (const auto& child : root->Children())
        _RestrictToSafeArea(child.get(), offsetMin, offsetMax);
}
