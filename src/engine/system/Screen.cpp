/*
 * Stores the screen size and an optional safe area per context. While no area is set, SafeArea is
 * worked out from the size on each call, which is how it follows a resize.
 */
#include "engine/system/Screen.h"

#include <algorithm>

#include "engine/system/ContextValue.h"

namespace eng {
namespace {
struct ScreenState {
    // Portrait phone resolution until the platform says otherwise.
    int width = 1080;
    int height = 1920;
    bool safeSet = false;
    Rect safe;
};
ContextValue<ScreenState> g_screen;
}  // namespace

int Screen::Width() {
    return g_screen->width;
}
int Screen::Height() {
    return g_screen->height;
}

void Screen::SetSize(int width, int height) {
    // Kept at 1 or more so that Aspect never divides by zero.
    g_screen->width = std::max(1, width);
    g_screen->height = std::max(1, height);
}

Rect Screen::SafeArea() {
    return g_screen->safeSet ? g_screen->safe
                             : Rect(0, 0, float(g_screen->width), float(g_screen->height));
}

void Screen::SetSafeArea(const Rect& area) {
    // Stored as given: it is neither clamped to the screen nor rescaled by a later SetSize.
    g_screen->safe = area;
    g_screen->safeSet = true;
}

void Screen::ResetSafeArea() {
    g_screen->safeSet = false;
}

}  // namespace eng
