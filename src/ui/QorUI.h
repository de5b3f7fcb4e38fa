#pragma once
#include "engine/system/Math.h"

namespace eng {
class CanvasScaler;
class Node;
}  // namespace eng

// Fits a UI designed for one reference resolution into the screen's safe area, keeping a
// strip free for the banner advert at the bottom.
class QorUI {
  public:
    // `referenceResolution` is the canvas's resolution as designed (read once by the caller
    // before the first call, so repeated calls never compound); `bottomBannerHeight` is in
    // pixels, 0 without a banner. Every "SafeArea" rectangle under `root` gets the margins.
    static void RestrictToSafeArea(glm::vec2 referenceResolution, eng::CanvasScaler* scaler,
                                   eng::Node* root, float bottomBannerHeight);

    // The values RestrictToSafeArea applies, for a screen of `screenSize` pixels whose safe
    // area is `safeArea` (origin bottom left, as the platform reports it).
    struct Margins {
        glm::vec2 referenceResolution;
        glm::vec2 offsetMin;
        glm::vec2 offsetMax;
    };
    static Margins ComputeMargins(glm::vec2 referenceResolution, glm::vec2 screenSize, float safeX,
                                  float safeY, float safeW, float safeH, float bottomBannerHeight);

  private:
    static void _RestrictToSafeArea(eng::Node* root, glm::vec2 offsetMin, glm::vec2 offsetMax);
};
