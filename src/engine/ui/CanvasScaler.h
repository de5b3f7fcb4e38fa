#pragma once
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {

// Sets how many pixels one canvas unit takes. With ScaleWithScreenSize a layout designed
// for referenceResolution keeps its proportions on any screen:
//   MatchWidthOrHeight: factor = 2 ^ lerp(log2(W / refW), log2(H / refH), match)
//   Expand: min(W / refW, H / refH)      Shrink: max(W / refW, H / refH)
// ConstantPixelSize uses scaleFactor as given.
class CanvasScaler : public ComponentOf<CanvasScaler> {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 = width, 1 = height; clamped when used
    float scaleFactor = 1.0f;         // ConstantPixelSize only

    // For the current screen size (Screen); never 0 or negative (falls back to 1).
    float ScaleFactor() const;
    float ScaleFactorFor(float screenWidth, float screenHeight) const;
};

}  // namespace eng
