#include "engine/system/Screen.h"

#include <algorithm>

namespace eng {
namespace {
// Portrait phone resolution until the platform says otherwise.
int g_width = 1080;
int g_height = 1920;
bool g_safeSet = false;
Rect g_safe;
}  // namespace

int Screen::Width() {
    return g_width;
}
int Screen::Height() {
    return g_height;
}

void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

Rect Screen::SafeArea() {
    return g_safeSet ? g_safe : Rect(0, 0, float(g_width), float(g_height));
}

void Screen::SetSafeArea(const Rect& area) {
    g_safe = area;
    g_safeSet = true;
}

void Screen::ResetSafeArea() {
    g_safeSet = false;
}

}  // namespace eng
