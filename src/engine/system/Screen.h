#pragma once
#include "engine/ui/Rect.h"

namespace eng {

// The screen (window or device surface) in pixels, origin bottom left. The platform sets
// it at start-up and on every resize; tests set whatever they need. Until a safe area is
// set explicitly it is the whole screen, and it follows the size.
class Screen {
  public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);  // values below 1 become 1
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);
    static void ResetSafeArea();  // back to "the whole screen"
    static float Aspect() { return float(Width()) / float(Height()); }
};

}  // namespace eng
