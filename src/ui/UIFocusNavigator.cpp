/*
 * Turns key and pad presses into a focus on one button or cube, and into presses, pauses and turns
 * of the block. The focus goes through one chain: _Targets gathers what can be focused now,
 * _Resolve picks one by index without changing anything, _Commit remembers it and _PlaceRing draws
 * it. Update runs the chain each frame while the ring is shown, after the frame's commands; _Run
 * gathers and resolves for itself when a command needs a focus. An index holds only for the
 * Targets it was resolved from, so the two travel together.
 */
#include "ui/UIFocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Cube.h"
#include "core/FixedRotate.h"
#include "core/GameCore.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Input.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "locale/QorSettings.h"
#include "ui/FocusGeometry.h"
#include "ui/UIButtonBinding.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"

using GameState = GameCore::GameStateEnum;

namespace {

bool Active(const eng::Node* n) {
    return n && n->ActiveInHierarchy();
}

template <class T>
bool Active(const eng::Ref<T>& ref) {
    const T* t = ref.Get();
    return t && Active(t->node());
}

// The far edges lie outside: on a screen 800 wide, x = 799.5 counts and x = 800 does not.
bool OnScreen(glm::vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < float(eng::Screen::Width()) &&
           p.y < float(eng::Screen::Height());
}

// _MainButton compares this text with the Key of a language button's binding, so the two must be
// spelt alike. A language without a case of its own falls to English.
const char* LanguageButtonKey(QorLanguage language) {
    switch (language) {
        case QorLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case QorLanguage::ChineseTraditional:
            return "ChineseTraditional";
        default:
            return "English";
    }
}

// The screen rectangle of a cube: the box around its corners as the camera sees them.
std::optional<eng::Rect> CubeRect(eng::Camera& camera, eng::Node* node) {
    // The box starts inside out, so the first corner sets both ends. Each bit of the corner number
    // picks the sign on one axis: corner 5, binary 101, is (0.5, -0.5, 0.5).
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                              (corner & 4) ? 0.5f : -0.5f);
        const glm::vec3 p = camera.WorldToScreenPoint(node->TransformPoint(local));
        // A corner that is not in front of the camera has no usable screen point, so one such
        // corner drops the whole cube. Written as a negation, the test also catches a NaN depth.
        if (!(p.z > 0)) return std::nullopt;
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return eng::Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace

void UIFocusNavigator::Awake() {
    _gameCore = eng::RefOf(UIScene::FindGameCore());
    if (eng::World* w = world()) _fixedRotate = eng::RefOf(w->FindComponent<FixedRotate>(true));
    // A new play starts its focus from the middle of its block.
    if (auto* core = _gameCore.Get())
        _levelStart = core->OnLevelStart.Subscribe(eng::Bind(this, [](UIFocusNavigator& n) {
            // With both gone, _Resolve measures from the mean of the cubes' screen centres.
            // Clearing the cube alone would start the new block near the last focus of the old
            // one.
            n._cube.Reset();
            n._lastCubePoint.reset();
        }));
    if (auto* ring = FocusRing.Get()) ring->node()->SetActive(false);
}

// ---------------------------------------------------------------------------------------
// What there is to focus

UIFocusNavigator::ScreenKey UIFocusNavigator::_ScreenKey() const {
    // A fingerprint of what is on screen, which Update compares with the last frame's to tell when
    // the focus must start afresh. Slots 0 to 3 hold the states and the difficulty, 4 to 12 the
    // nine menus and 13 the recover button, so a menu added to the list needs one more slot in
    // ScreenKey. Without a controller or a menu the key stays at zeros.
    ScreenKey key{};
    const GameCore* core = _gameCore.Get();
    const UIMenu* menu = GetComponent<UIMenu>();
    if (!core || !menu) return key;
    key[0] = int(core->GameState);
    key[1] = int(core->LevelPrepState());
    key[2] = int(core->TutorialState());
    key[3] = int(core->Difficulty);
    const eng::Ref<eng::RectTransform>* screens[] = {&menu->AdventuresMenu,
                                                     &menu->LanguagesMenu,
                                                     &menu->MoreInfoMenu,
                                                     &menu->PausedMenu,
                                                     &menu->PlayedMenu,
                                                     &menu->FailedMenu,
                                                     &menu->PlayingPrepInstructionsMenu,
                                                     &menu->AndroidQuitQuestionMenu,
                                                     &menu->TutorialDetailInstruction};
    size_t i = 4;
    for (const auto* screen : screens) key[i++] = Active(*screen) ? 1 : 0;
    key[i] = Active(menu->FailedMenuPlayAdVideoToRecoverButton) ? 1 : 0;
    return key;
}

// Gathers either buttons or cubes, with rects running parallel to whichever list is used. Buttons
// win: in play the cubes are offered only when no button outside the playing menu can be reached.
// The result is built anew at each call, since a command may have changed the screen in between.
// When active stays false, _Resolve finds no focus.
UIFocusNavigator::Targets UIFocusNavigator::_Targets() const {
    Targets t;
    eng::World* w = world();
    const auto* canvas = GetComponent<eng::Canvas>();
    // While a video covers the game the menus are not drawn and take no keys.
    if (!w || (canvas && !canvas->Enabled())) return t;
    t.active = true;

    GameCore* core = _gameCore.Get();
    const UIMenu* menu = GetComponent<UIMenu>();
    const bool inPlay = core && core->GameState == GameState::Playing &&
                        core->LevelPrepState() == GameCore::LevelPrepStateEnum::Done;
    const eng::Node* playingMenu =
        menu && menu->PlayingMenu.Get() ? menu->PlayingMenu->node() : nullptr;

    eng::UISystem& ui = eng::UISystem::For(*w);
    // The walk below reads resolved rectangles and asks which button lies under a point, so the
    // layout has to be brought up to date first.
    ui.Layout();
    std::vector<eng::Button*> offScreen;
    std::vector<eng::Rect> offScreenRects;
    std::function<void(eng::Node*, bool)> walk = [&](eng::Node* n, bool inPlayingMenu) {
        // Leaving here skips the whole subtree, so a button under a hidden menu is not reached.
        if (!n->ActiveSelf()) return;
        inPlayingMenu = inPlayingMenu || n == playingMenu;
        for (eng::Button* b : n->GetComponents<eng::Button>()) {
            if (!b->IsActiveAndEnabled() || !b->interactable) continue;
            // In a level the block takes the keys; the pause button has its own.
            if (inPlay && inPlayingMenu) continue;
            auto* rect = n->GetComponent<eng::RectTransform>();
            if (!rect || !rect->Resolved()) continue;
            const eng::Rect r = rect->ScreenRect();
            if (!OnScreen(r.center())) {
                // Kept aside for _MainButton alone, which may choose a button that is still on its
                // way in; the arrows cannot reach the others.
                offScreen.push_back(b);
                offScreenRects.push_back(r);
                continue;
            }
            // The button must be the one found at its own centre. One that lies beneath another
            // button there is no target, even though it is active.
            if (ui.ButtonUnder(r.center()) != b) continue;
            t.buttons.push_back(b);
            t.rects.push_back(r);
        }
        for (const auto& child : n->Children()) walk(child.get(), inPlayingMenu);
    };
    walk(node(), false);
    if (!inPlay || !t.buttons.empty()) {
        t.main = _MainButton(t, offScreen, offScreenRects);
        return t;
    }

    // The cubes that face the camera; while the block turns, every cube, so that the focus
    // can stay on its cube through the turn.
    t.cubes = true;
    // From here on rects belongs to cubeList, and both grow together at the end of the loop.
    // Without a camera both stay empty, and _Resolve then reports no focus.
    t.rects.clear();
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return t;
    const FixedRotate* rotate = _fixedRotate.Get();
    const bool turning = rotate && rotate->Turning();
    for (const auto& ref : core->cubes) {
        eng::Node* n = ref.Get();
        Cube* cube = n && !n->IsDestroyed() ? n->GetComponent<Cube>() : nullptr;
        if (!cube) continue;
        const auto r = CubeRect(*camera, n);
        if (!r) continue;
        if (!turning) {
            const glm::vec3 middle = camera->WorldToScreenPoint(n->Position());
            const auto hit = eng::Physics::Raycast(camera->ScreenPointToRay(glm::vec2(middle)),
                                                   eng::Physics::kInfinity, core->Mask);
            // The ray through the cube's middle must meet this cube first. In a row of three going
            // away from the camera, the front one hides the other two, so only it is kept.
            if (!hit || hit->node != n) continue;
        }
        t.cubeList.push_back(cube);
        t.rects.push_back(*r);
    }
    return t;
}

// Finds the button that gets the focus when a screen opens, looking for the handler name in its
// binding and, where several buttons share a handler, for the key as well. It may append an
// off-screen button to t, so the index it returns is good for t.buttons and t.rects as they are
// afterwards. Returns nothing when the screen has no such button.
std::optional<size_t> UIFocusNavigator::_MainButton(Targets& t,
                                                    std::vector<eng::Button*>& offScreen,
                                                    std::vector<eng::Rect>& offScreenRects) const {
    const GameCore* core = _gameCore.Get();
    if (!core) return std::nullopt;
    // The button each screen is there for, by what it does.
    std::string handler, key;
    bool last = false;  // the last such button in reading order rather than the first
    switch (core->GameState) {
        case GameState::AndroidQuitQuestion:
            handler = "CancelAndroidQuit";
            break;
        case GameState::Paused:
            handler = "PausedMenuResumeButtonPressed";
            break;
        case GameState::Played:
            handler = "PlayedMenuNextLevelButtonPressed";
            break;
        case GameState::Failed:
            handler = "FailedMenuTryAgainButtonPressed";
            break;
        case GameState::Playing:
            handler = core->LevelPrepState() == GameCore::LevelPrepStateEnum::Instruction
                          ? "PlayingPrepInstructionsMenuOKButtonPressed"
                          : "TutorialMenuTutorialInstructionWithNextButtonPressed";
            break;
        case GameState::Languages:
            handler = "LanguageSelectButtonPressed";
            key = LanguageButtonKey(QorSettings::GetLanguage());
            break;
        case GameState::Adventures:
            handler = "LevelTile";  // the newest level open: locked tiles take no focus
            last = true;
            break;
        case GameState::Main:
            handler = "MainMenuLevelButtonPressed";
            // The handler alone does not settle which button is meant, so the key picks one.
            key = "Normal";
            break;
        case GameState::MoreInfo:
            return std::nullopt;
    }
    auto find = [&](const std::vector<eng::Button*>& buttons,
                    const std::vector<eng::Rect>& rects) -> std::optional<size_t> {
        std::vector<size_t> order = FocusGeometry::ReadingOrder(rects);
        // Turned round, the first match in the loop below is the last one in reading order.
        if (last) std::reverse(order.begin(), order.end());
        for (size_t i : order)
            if (const auto* b = buttons[i]->node()->GetComponent<UIButtonBinding>();
                b && b->Handler == handler && (key.empty() || b->Key == key))
                return i;
        return std::nullopt;
    };
    if (auto i = find(t.buttons, t.rects)) {
        // A later tile still sliding in is the newer level.
        if (!last) return i;
        // The pair holds the on-screen tile as 0 and the off-screen one as 1, so a front of 1
        // means that the off-screen tile reads first and the one on screen is the later level.
        // With level 5 on screen and level 6 still outside, the front is 0 and the code falls
        // through to append level 6.
        if (auto j = find(offScreen, offScreenRects);
            !j || FocusGeometry::ReadingOrder({t.rects[*i], offScreenRects[*j]}).front() == 1)
            return i;
    }
    if (auto j = find(offScreen, offScreenRects)) {
        // Added to both lists to keep them parallel; the new entry is the last one.
        t.buttons.push_back(offScreen[*j]);
        t.rects.push_back(offScreenRects[*j]);
        return t.buttons.size() - 1;
    }
    return std::nullopt;
}

// Only reads the remembered focus, which lets CurrentFocus ask without moving it. Cubes: the
// remembered cube if it is still in the list, else the nearest. Buttons: the main one while
// _wantMain holds, then the remembered one, then the main one, then the first in reading order.
// The empty case is turned away at the top, so the later indexing has at least one entry to work
// with.
std::optional<size_t> UIFocusNavigator::_Resolve(const Targets& t) const {
    if (!t.active || t.rects.empty()) return std::nullopt;
    if (t.cubes) {
        if (const Cube* cube = _cube.Get())
            for (size_t i = 0; i < t.cubeList.size(); ++i)
                if (t.cubeList[i] == cube) return i;
        // The cube in reach nearest to where the focus was, or to the middle of the block.
        glm::vec2 from(0.0f);
        if (_lastCubePoint) {
            from = *_lastCubePoint;
        } else {
            for (const auto& r : t.rects) from += r.center();
            from /= float(t.rects.size());
        }
        // Distances are in screen pixels. For three cubes in a row at x = 100, 200 and 330 with no
        // earlier point, the mean is 210 and the second cube wins. On a tie the earlier one in the
        // list stays.
        size_t best = 0;
        for (size_t i = 1; i < t.rects.size(); ++i)
            if (glm::distance(t.rects[i].center(), from) <
                glm::distance(t.rects[best].center(), from))
                best = i;
        return best;
    }
    const auto main = t.main;
    if (_wantMain && main) return main;
    if (const eng::Button* b = _button.Get())
        for (size_t i = 0; i < t.buttons.size(); ++i)
            if (t.buttons[i] == b) return i;
    if (main) return main;
    return FocusGeometry::ReadingOrder(t.rects).front();
}

// The cube's screen point is stored beside the cube, because it is still needed after a matched
// cube has left: the focus then goes to the nearest one remaining.
void UIFocusNavigator::_Commit(const Targets& t, std::optional<size_t> index) {
    if (!index) return;
    if (t.cubes) {
        _cube = eng::RefOf(t.cubeList[*index]);
        _lastCubePoint = t.rects[*index].center();
        return;
    }
    _button = eng::RefOf(t.buttons[*index]);
    // Cleared only when the main button itself has taken the focus. If it turns up some frames
    // after the screen changed, it still gets the focus from whatever held it meanwhile.
    if (_wantMain && t.main == index) _wantMain = false;
}

// Works the focus out afresh and commits nothing, so asking has no effect on the next command.
// With nothing to focus, the result is returned as constructed, without even the shown flag
// copied.
UIFocusNavigator::Focus UIFocusNavigator::CurrentFocus() const {
    const Targets t = _Targets();
    const auto index = _Resolve(t);
    Focus f;
    if (!index) return f;
    if (t.cubes)
        f.cube = t.cubeList[*index];
    else
        f.button = t.buttons[*index];
    f.shown = _shown;
    return f;
}

// ---------------------------------------------------------------------------------------
// Keys and buttons

std::vector<UIFocusNavigator::Command> UIFocusNavigator::_Commands() const {
    // Key presses come before pad presses, each in the order the input reports them. Several in
    // one frame all count, and Update runs them one after the other.
    std::vector<Command> commands;
    const eng::World* w = world();
    if (!w) return commands;
    const eng::Input& in = w->input();
    for (const eng::KeyPress& k : in.KeyPresses()) {
        if (k.alt) continue;  // Alt+Enter and the like belong to the window
        switch (k.key) {
            case eng::Key::Left:
                // Shift makes an arrow turn the block instead of moving the focus; W, A, S and D
                // turn it without Shift.
                commands.push_back(k.shift ? Command::SwipeLeft : Command::Left);
                break;
            case eng::Key::Right:
                commands.push_back(k.shift ? Command::SwipeRight : Command::Right);
                break;
            case eng::Key::Up:
                commands.push_back(k.shift ? Command::SwipeUp : Command::Up);
                break;
            case eng::Key::Down:
                commands.push_back(k.shift ? Command::SwipeDown : Command::Down);
                break;
            case eng::Key::Tab:
                commands.push_back(k.shift ? Command::Previous : Command::Next);
                break;
            case eng::Key::Enter:
            case eng::Key::Space:
                commands.push_back(Command::Press);
                break;
            case eng::Key::P:
                commands.push_back(Command::Pause);
                break;
            case eng::Key::W:
                commands.push_back(Command::SwipeUp);
                break;
            case eng::Key::A:
                commands.push_back(Command::SwipeLeft);
                break;
            case eng::Key::S:
                commands.push_back(Command::SwipeDown);
                break;
            case eng::Key::D:
                commands.push_back(Command::SwipeRight);
                break;
            case eng::Key::F11:
                break;
        }
    }
    for (eng::PadButton b : in.PadPresses()) {
        switch (b) {
            case eng::PadButton::A:
                commands.push_back(Command::Press);
                break;
            case eng::PadButton::Start:
                commands.push_back(Command::Pause);
                break;
            case eng::PadButton::Left:
                commands.push_back(Command::Left);
                break;
            case eng::PadButton::Right:
                commands.push_back(Command::Right);
                break;
            case eng::PadButton::Up:
                commands.push_back(Command::Up);
                break;
            case eng::PadButton::Down:
                commands.push_back(Command::Down);
                break;
            case eng::PadButton::LeftShoulder:
                commands.push_back(Command::SwipeLeft);
                break;
            case eng::PadButton::RightShoulder:
                commands.push_back(Command::SwipeRight);
                break;
            case eng::PadButton::RightStickUp:
                commands.push_back(Command::SwipeUp);
                break;
            case eng::PadButton::RightStickDown:
                commands.push_back(Command::SwipeDown);
                break;
            case eng::PadButton::B:  // the back key: the menu controller's
                break;
        }
    }
    return commands;
}

// Pause and the turns need no focus, so they are dealt with first and return before the targets
// are gathered. While the canvas is disabled no command gets through, the pause key included.
void UIFocusNavigator::_Run(Command command) {
    GameCore* core = _gameCore.Get();
    UIMenu* menu = GetComponent<UIMenu>();
    if (!core || !menu) return;
    const auto* canvas = GetComponent<eng::Canvas>();
    if (canvas && !canvas->Enabled()) return;

    auto swipe = [&](FixedRotate::SwipeDirection dir) {
        if (auto* rotate = _fixedRotate.Get()) rotate->Swipe(dir);
    };
    switch (command) {
        case Command::Pause:
            // One key both pauses and resumes; in other states it does nothing.
            if (core->GameState == GameState::Playing)
                menu->PlayingMenuPauseButtonPressed();
            else if (core->GameState == GameState::Paused)
                menu->PausedMenuResumeButtonPressed();
            return;
        case Command::SwipeLeft:
            return swipe(FixedRotate::SwipeDirection::Left);
        case Command::SwipeRight:
            return swipe(FixedRotate::SwipeDirection::Right);
        case Command::SwipeUp:
            return swipe(FixedRotate::SwipeDirection::Up);
        case Command::SwipeDown:
            return swipe(FixedRotate::SwipeDirection::Down);
        default:
            break;
    }

    const Targets t = _Targets();
    const auto index = _Resolve(t);
    if (!index) return;
    // Stored before the command acts, so the focus is remembered even when a press returns early
    // or an arrow finds nothing in its direction.
    _Commit(t, index);
    std::optional<size_t> next;
    switch (command) {
        case Command::Press:
            if (t.cubes) {
                core->TapCube(t.cubeList[*index]);
            } else {
                t.buttons[*index]->Click();
            }
            return;
        case Command::Next:
        case Command::Previous: {
            const auto order = FocusGeometry::ReadingOrder(t.rects);
            const auto at = size_t(std::find(order.begin(), order.end(), *index) - order.begin());
            // Stepping back is done by adding size - 1, since an unsigned position must not go
            // below zero. With four targets, Previous from position 0 gives (0 + 3) % 4 = 3, the
            // last one; with a single target both directions stay on it.
            const size_t step = command == Command::Next ? 1 : order.size() - 1;
            next = order[(at + step) % order.size()];
            break;
        }
        case Command::Left:
            next = FocusGeometry::Next(t.rects, *index, {-1, 0});
            break;
        case Command::Right:
            next = FocusGeometry::Next(t.rects, *index, {1, 0});
            break;
        case Command::Up:
            // Up is positive y here, as screen points are measured from the bottom.
            next = FocusGeometry::Next(t.rects, *index, {0, 1});
            break;
        case Command::Down:
            next = FocusGeometry::Next(t.rects, *index, {0, -1});
            break;
        default:
            break;
    }
    // No target that way: the focus stays where it is and _wantMain is left as it was.
    if (!next) return;
    _wantMain = false;  // the player chose
    _Commit(t, next);
}

// The order matters: first the change of screen, then touches, then commands, then the ring. A key
// pressed in the frame a new screen appears therefore acts on that screen's main button and not on
// a button remembered from the old one.
void UIFocusNavigator::Update() {
    eng::World* w = world();
    if (!w) return;
    const ScreenKey key = _ScreenKey();
    if (key != _screenKey) {
        _screenKey = key;
        _button.Reset();
        _wantMain = true;
    }
    const eng::Input& in = w->input();
    bool touched = in.PointerDown();
    for (const eng::Touch& touch : in.Touches()) touched |= touch.phase == eng::TouchPhase::Began;
    // Done before the commands, so a key pressed in the same frame as a touch brings the ring
    // back.
    if (touched) _shown = false;

    for (Command command : _Commands()) {
        _shown = true;
        _Run(command);
    }
    if (!_shown) {
        // While the ring is hidden the walk over the nodes and the ray casts are spared. The
        // remembered focus is kept, and the next key goes on from it.
        _PlaceRing({}, std::nullopt);
        return;
    }
    // Gathered again after the commands, as a press may have opened another screen or a turn may
    // have begun.
    const Targets t = _Targets();
    const auto index = _Resolve(t);
    _Commit(t, index);
    _PlaceRing(t, index);
}

// Targets are measured in screen pixels but the ring is laid out in canvas units, so positions and
// sizes are divided by the canvas scale. No index means no focus, and the ring is hidden.
void UIFocusNavigator::_PlaceRing(const Targets& t, std::optional<size_t> index) {
    auto* ring = FocusRing.Get();
    if (!ring) return;
    if (!index) {
        if (ring->node()->ActiveSelf()) ring->node()->SetActive(false);
        return;
    }
    const auto* canvas = GetComponent<eng::Canvas>();
    // The lower bound keeps the divisions below from dividing by zero.
    const float scale = canvas ? std::max(canvas->ScaleFactor(), 1e-3f) : 1.0f;
    const eng::Rect r = t.rects[*index];
    const glm::vec2 margin(RingMargin * scale);
    const glm::vec2 lo = r.min() - margin, hi = r.max() + margin;
    ring->anchorMin = ring->anchorMax = {0.0f, 0.0f};
    ring->pivot = {0.0f, 0.0f};
    // With both anchors and the pivot at the lower left corner, the position is the ring's own
    // lower left corner. At scale 2 and a margin of 4, a target from 100 to 300 pixels gives 92 to
    // 308, so position 46 and size 108.
    ring->anchoredPosition = lo / scale;
    ring->sizeDelta = (hi - lo) / scale;
    // Offset by the margin from the shape, the ring's corners are that much rounder.
    if (auto* image = ring->GetComponent<eng::Image>()) {
        float corner = 0.0f;  // pixels
        if (t.cubes) {
            corner = CubeCornerShare * std::min(r.width, r.height);
        } else if (*index < t.buttons.size()) {
            eng::Node* button = t.buttons[*index]->node();
            auto* shape = button->GetComponent<eng::Image>();
            auto* rect = button->GetComponent<eng::RectTransform>();
            const eng::Rect own = rect ? rect->rect() : eng::Rect();
            // A side of zero would divide by zero below; such a button gets the ring of a
            // square-cornered one.
            if (shape && own.width != 0.0f && own.height != 0.0f) {
                const float half = 0.5f * std::min(std::fabs(own.width), std::fabs(own.height));
                // The radius is in the button's own units, held to half its shorter side, then
                // brought to pixels by its drawn width. A button of 100 by 40 drawn 200 pixels
                // wide with radius 30 is held to 20, which makes 40 pixels.
                corner =
                    std::clamp(shape->cornerRadius, 0.0f, half) * r.width / std::fabs(own.width);
            }
        }
        // Back to canvas units, where the margin already is: 40 pixels at scale 2 with a margin of
        // 4 gives 24.
        image->cornerRadius = corner / scale + RingMargin;
    }
    // Switched on last, so the ring does not appear at its former place.
    if (!ring->node()->ActiveSelf()) ring->node()->SetActive(true);
}
