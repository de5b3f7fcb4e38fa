/*
 * Turns a screen size into a pixels-per-unit factor, falling back to 1 whenever the inputs or the
 * result are unusable, so layout can divide by it.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/system/Screen.h"

namespace eng {

float CanvasScaler::ScaleFactor() const {
    return ScaleFactorFor(float(Screen::Width()), float(Screen::Height()));
}

float CanvasScaler::ScaleFactorFor(float w, float h) const {
    float f = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        f = scaleFactor;
    } else {
        const float rw = referenceResolution.x, rh = referenceResolution.y;
        // The negated comparisons reject NaN as well as zero and negative sizes.
        if (!(rw > 0.0f) || !(rh > 0.0f) || !(w > 0.0f) || !(h > 0.0f)) return 1.0f;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                const float logW = std::log2(w / rw), logH = std::log2(h / rh);
                // Blending logarithms lets opposite ratios cancel: double width and half height at
                // match 0.5 give 2^(1 + (-1 - 1) * 0.5) = 1, where averaging would give 1.25.
                f = std::exp2(logW + (logH - logW) * m);
                break;
            }
            case ScreenMatchMode::Expand:
                f = std::min(w / rw, h / rh);
                break;
            case ScreenMatchMode::Shrink:
                f = std::max(w / rw, h / rh);
                break;
        }
    }
    return std::isfinite(f) && f > 0.0f ? f : 1.0f;
}

}  // namespace eng
