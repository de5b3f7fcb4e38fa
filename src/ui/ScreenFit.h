#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

namespace eng {
class RectTransform;
}

// Fits the menus to the window in either orientation. The screens are designed for a
// portrait phone; a landscape window shows the same screens with a few pieces placed
// otherwise (the level tiles in two long rows, the result screen in two columns). The
// canvas scale is chosen every frame so that the room a layout needs (portrait or
// landscape) fits inside the safe area, whatever the window's shape and banner: the
// portrait design keeps its full height, the landscape one a shorter height and a wider
// span, instead of one fixed blend of the two that lets a short window squeeze buttons
// into each other.
class ScreenFit : public eng::ComponentOf<ScreenFit> {
  public:
    struct Placement {
        glm::vec2 anchorMin{0.5f, 0.5f};
        glm::vec2 anchorMax{0.5f, 0.5f};
        glm::vec2 anchoredPosition{0.0f, 0.0f};
        glm::vec2 sizeDelta{0.0f, 0.0f};
    };

    // Canvas units the layout needs inside the safe area.
    glm::vec2 PortraitRoom{1080.0f, 1920.0f};
    glm::vec2 LandscapeRoom{1700.0f, 1100.0f};
    // The rectangle whose offsets from the canvas edges are the safe area's margins.
    eng::Ref<eng::RectTransform> SafeArea;

    static Placement PlacementOf(const eng::RectTransform& rect);
    // Remembers the rectangle's placement as it is now (the portrait one) and `landscape`.
    void AddLandscape(eng::RectTransform* rect, const Placement& landscape);

    // Pixels per canvas unit on a screen of `screen` pixels whose safe area leaves
    // `margins` canvas units (left + right, bottom + top) off it, so that `room` fits.
    static float ScaleFor(glm::vec2 screen, glm::vec2 margins, glm::vec2 room);
    static bool IsLandscape(glm::vec2 screen) { return screen.x > screen.y; }

    void Awake() override { Fit(); }
    void Update() override { Fit(); }

  private:
    struct Entry {
        eng::Ref<eng::RectTransform> rect;
        Placement portrait, landscape;
    };
    void Fit();
    std::vector<Entry> _entries;
    int _landscape = -1;  // orientation of the placements applied; -1 before the first
};
