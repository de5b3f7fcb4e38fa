/*
 * Fit runs on waking and on every update, and takes the orientation from the window's shape. It
 * first sets the canvas scale from the window, the safe area's offsets and the room that
 * orientation needs. It then places the registered rectangles, but only if the orientation differs
 * from the one last applied.
 */
#include "ui/ScreenFit.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/system/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

ScreenFit::Placement ScreenFit::PlacementOf(const eng::RectTransform& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.anchoredPosition, rect.sizeDelta};
}

void ScreenFit::AddLandscape(eng::RectTransform* rect, const Placement& landscape) {
    if (!rect) return;
    // The placement read here is kept as the portrait one, so add a rectangle before a landscape
    // placement is written to it.
    _entries.push_back({eng::RefOf(rect), PlacementOf(*rect), landscape});
    _landscape = -1;  // placed again at the next fit
}

float ScreenFit::ScaleFor(glm::vec2 screen, glm::vec2 margins, glm::vec2 room) {
    // The canvas is screen / scale units; the safe area that minus the margins:
    // screen / scale - margins >= room on both axes.
    const glm::vec2 need = glm::max(room + margins, glm::vec2(1.0f));
    // The tighter axis decides: 1920 x 1080 pixels for a room of 1700 x 1100 without margins gives
    // min(1.129, 0.982) = 0.982.
    const float scale = std::min(screen.x / need.x, screen.y / need.y);
    return std::isfinite(scale) && scale > 0.0001f ? scale : 1.0f;
}

void ScreenFit::Fit() {
    const glm::vec2 screen(float(std::max(1, eng::Screen::Width())),
                           float(std::max(1, eng::Screen::Height())));
    const bool landscape = IsLandscape(screen);

    if (auto* scaler = GetComponent<eng::CanvasScaler>()) {
        glm::vec2 margins(0.0f);
        // offsetMax is negative when the rectangle is inset, so subtracting it adds the two sides:
        // 20 and -30 make 50.
        if (auto* safe = SafeArea.Get())
            margins = glm::max(safe->offsetMin() - safe->offsetMax(), glm::vec2(0.0f));
        const float scale = ScaleFor(screen, margins, landscape ? LandscapeRoom : PortraitRoom);
        scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ConstantPixelSize;
        if (std::fabs(scaler->scaleFactor - scale) > 1e-5f) scaler->scaleFactor = scale;
    }

    if (_landscape == int(landscape)) return;
    _landscape = int(landscape);
    for (Entry& e : _entries) {
        auto* rect = e.rect.Get();
        if (!rect) continue;
        const Placement& p = landscape ? e.landscape : e.portrait;
        rect->anchorMin = p.anchorMin;
        rect->anchorMax = p.anchorMax;
        rect->anchoredPosition = p.anchoredPosition;
        rect->sizeDelta = p.sizeDelta;
    }
}
