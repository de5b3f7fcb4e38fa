#include "core/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "core/GameCore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/system/ContextValue.h"
#include "engine/system/Screen.h"
#include "engine/ui/RectTransform.h"
#include "services/BannerAds.h"

namespace {
eng::ContextValue<bool> g_framesBlocks(false);

// How far the outermost cubes' faces reach past the middle of the outermost places: the
// cubes are a little smaller than their places (0.88 of one).
constexpr float kOuterFace = 0.44f;

bool FramesLevel(const GameCore& core) {
    using S = GameCore::GameStateEnum;
    const S s = core.GameState;
    return core.CurrentLevel &&
           (s == S::Playing || s == S::Paused || s == S::Played || s == S::Failed);
}
}  // namespace

bool CameraFit::FramesBlocks() {
    return g_framesBlocks.Get();
}

void CameraFit::FrameBlocks(bool on) {
    g_framesBlocks.Get() = on;
}

void CameraFit::Awake() {
    if (auto* cam = GetComponent<eng::Camera>()) _portrait = cam->fieldOfView;
    Fit();
}

void CameraFit::Fit() {
    auto* cam = GetComponent<eng::Camera>();
    if (!cam || _portrait <= 0) return;
    if (FitBlock()) return;
    const bool landscape = eng::Screen::Width() > eng::Screen::Height();
    const float half = glm::radians(_portrait) * 0.5f;
    cam->fieldOfView =
        landscape ? glm::degrees(2.0f * std::atan(std::tan(half) * LandscapeZoom)) : _portrait;
    cam->lensShift = glm::vec2(0.0f);
}

bool CameraFit::FitBlock() {
    if (!FramesBlocks()) return false;
    auto* core = GetComponent<GameCore>();
    auto* cam = GetComponent<eng::Camera>();
    if (!core || !cam || !FramesLevel(*core)) return false;
    const QorInt3 d = core->CurrentLevel->Dimension;
    const int longest = std::max({d.x, d.y, d.z, 1});
    eng::Node* centreNode = core->RotateCenter.Get();
    const glm::vec3 centre = centreNode ? centreNode->Position() : glm::vec3(0.0f);
    const glm::vec2 screen{float(eng::Screen::Width()), float(eng::Screen::Height())};
    const Framing f = FrameCube(node()->Position(), node()->Rotation(), centre,
                                float(longest - 1) * 0.5f + kOuterFace, screen, RoomForBlock(*core),
                                FillFraction);
    if (!(f.fieldOfView > 0)) return false;
    cam->fieldOfView = f.fieldOfView;
    cam->lensShift = f.lensShift;
    return true;
}

eng::Rect CameraFit::RoomForBlock(const GameCore& core) const {
    const eng::Rect whole{0, 0, float(eng::Screen::Width()), float(eng::Screen::Height())};
    auto* area = (core.IsTutorial() ? TutorialBlockArea : BlockArea).Get();
    auto* screen = BlockAreaScreen.Get();
    auto* rest = BlockAreaRest.Get();
    if (!area || !screen || !rest) return whole;
    // The area's place in its screen, carried over to where that screen stands in play, so
    // that the framing does not follow the screen while it slides in.
    const eng::Rect a = area->ScreenRect(), s = screen->ScreenRect(), r = rest->ScreenRect();
    if (s.width < 1 || s.height < 1 || a.width < 1 || a.height < 1) return whole;
    const glm::vec2 lo = (a.min() - s.min()) / s.size(), hi = (a.max() - s.min()) / s.size();
    eng::Rect room(r.x + lo.x * r.width, r.y + lo.y * r.height, (hi.x - lo.x) * r.width,
                   (hi.y - lo.y) * r.height);
    // The strip the layout keeps for the banner is measured in the layout's units and is
    // not the banner's own height (in a landscape window it is taller); the room is
    // centred between what the player sees above and below it, the banner's top edge and
    // the safe area's top, with the area's top margin at both ends.
    if (whole.width > whole.height)
        if (auto* banner = Banner.Get()) {
            const float bannerTop = eng::Screen::SafeArea().yMin() + banner->HeightInPixels();
            const float bottom = bannerTop + std::max(0.0f, r.yMax() - room.yMax());
            if (bottom < room.yMax() - 1.0f)
                room = eng::Rect(room.x, bottom, room.width, room.yMax() - bottom);
        }
    return room;
}

CameraFit::Framing CameraFit::FrameCube(const glm::vec3& eye, const glm::quat& rotation,
                                        const glm::vec3& centre, float halfSide, glm::vec2 screen,
                                        const eng::Rect& area, float fill) {
    // The cube's corners as directions from the eye, on the view plane at depth 1: there the
    // field of view only scales the picture and the lens shift only moves it.
    const glm::quat toView = glm::conjugate(glm::normalize(rotation));
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? halfSide : -halfSide, i & 2 ? halfSide : -halfSide,
                               i & 4 ? halfSide : -halfSide);
        const glm::vec3 v = toView * (centre + corner - eye);
        if (v.z <= 1e-3f) return {};  // the eye is in or beside the cube
        const glm::vec2 p(v.x / v.z, v.y / v.z);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec2 span = hi - lo;
    if (!(span.x > 0 && span.y > 0) || screen.x < 1 || screen.y < 1) return {};
    // Pixels per unit of the view plane: the cube's width (portrait) or height (landscape)
    // at `fill` of the screen's, or what still fits the area.
    float k = screen.x > screen.y ? fill * screen.y / span.y : fill * screen.x / span.x;
    if (area.width >= 1 && area.height >= 1)
        k = std::min({k, area.width / span.x, area.height / span.y});
    // The half height of the view plane's picture gives the field of view; the shift puts
    // the middle of the cube's picture at the middle of the area.
    const float tanHalf = 0.5f * screen.y / k;
    const float aspect = screen.x / screen.y;
    const glm::vec2 mid = 0.5f * (lo + hi);
    const glm::vec2 target = area.width >= 1 && area.height >= 1 ? area.center() : 0.5f * screen;
    Framing f;
    f.fieldOfView = glm::degrees(2.0f * std::atan(tanHalf));
    f.lensShift = glm::vec2(2.0f * target.x / screen.x - 1.0f - mid.x / (tanHalf * aspect),
                            2.0f * target.y / screen.y - 1.0f - mid.y / tanHalf);
    return f;
}
