#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"
#include "engine/ui/Rect.h"

class BannerAds;
class GameCore;
namespace eng {
class RectTransform;
}

// The camera's field of view is authored for a portrait phone, where the block's width
// is what limits it. A landscape window is limited by its height instead, which left the
// block small in the middle of a wide empty screen; there the view narrows so that the
// block takes about as much of the window's height as it takes of a phone's width.
//
// Where the game is shown in a window or a page (FramesBlocks), the block of a level and of
// the tutorial is framed to the screen instead: it takes FillFraction of the width in
// portrait and of the height in landscape, or less where the room the heads-up display
// leaves it (BlockArea, or TutorialBlockArea under the tutorial's messages) is smaller, and
// it sits in the middle of that room. The camera stays where the game puts it: only the
// field of view and the lens shift change, so whatever is aimed at a cube through the
// camera (a tap, the tutorial's hint, the focus ring) follows. The framed box is the cube of
// the block's longest side, so a turn that lays a tall block down keeps the same framing.
// The headless driver keeps the authored view, since its traces record the cubes' screen
// points.
class CameraFit : public eng::ComponentOf<CameraFit> {
  public:
    float LandscapeZoom = 0.68f;  // tangent of the half angle, landscape over portrait
    float FillFraction = 0.75f;
    // (scene) The room for the block: a rectangle of the play screen, clear of the HUD,
    // placed for each orientation like the rest of the layout.
    eng::Ref<eng::RectTransform> BlockArea;
    // (scene) The same for the tutorial, whose messages stand where a level has its clock.
    eng::Ref<eng::RectTransform> TutorialBlockArea;
    // (scene) The play screen that holds it, and the rectangle that screen covers while a
    // level is played (it slides in from elsewhere).
    eng::Ref<eng::RectTransform> BlockAreaScreen;
    eng::Ref<eng::RectTransform> BlockAreaRest;
    // (scene) The banner at the bottom of the screen. In landscape nothing of the HUD lies
    // above or below the block (title, clock and colour panel are at its left, the pause
    // button in the corner beyond its right edge), so its room reaches from the banner's top
    // to the top of the safe area, less the area's margin at either end.
    eng::Ref<BannerAds> Banner;

    // Whether blocks are framed to the screen in the current game (off until set).
    static bool FramesBlocks();
    static void FrameBlocks(bool on);

    struct Framing {
        float fieldOfView = 0;  // vertical, degrees
        glm::vec2 lensShift{0.0f};
    };
    // The view that shows a cube of half side `halfSide` about `centre`, seen from `eye`
    // turned by `rotation`, at `fill` of the screen's width (portrait) or height
    // (landscape), no larger than `area`, centred in `area` (pixels of a `screen`).
    static Framing FrameCube(const glm::vec3& eye, const glm::quat& rotation,
                             const glm::vec3& centre, float halfSide, glm::vec2 screen,
                             const eng::Rect& area, float fill);

    void Awake() override;
    void Update() override { Fit(); }

  private:
    void Fit();
    bool FitBlock();
    eng::Rect RoomForBlock(const GameCore& core) const;
    float _portrait = 0;
};
