#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subscription.h"
#include "engine/system/Math.h"
#include "engine/ui/Rect.h"

class Cube;
class FixedRotate;
class GameCore;
class UIMenu;
namespace eng {
class Button;
class RectTransform;
}  // namespace eng

// Keyboard and controller play, on the node of the menu controller.
//
// On a menu the focus rests on one of the top screen's buttons that a press could reach now
// (active, interactable, on screen, not covered), and starts on the screen's main button each
// time the screen changes. The arrows (a controller's directional pad and left stick) move it
// to the nearest button that way, Tab and Shift+Tab to the next and the previous in reading
// order; Enter, Space and the controller's A press it. Escape and B are the back key, which
// the menu controller serves.
//
// In a level, with nothing over the block asking to be pressed, the focus rests on one of the
// cubes that face the camera (those a tap at their middle would reach) and follows it as the
// block turns; when it turns out of reach, the nearest cube in reach takes the focus. The
// arrows move it, Enter, Space and A turn it as a tap does, W A S D and Shift with the arrows
// swipe the block up, left, down and right (the shoulder buttons left and right, the right
// stick up and down), and P, Start and Escape pause. P and Start resume from the pause screen.
//
// A ring shows where the focus is once a key or button has been used, and goes when the
// pointer or a finger is used.
class UIFocusNavigator : public eng::ComponentOf<UIFocusNavigator> {
  public:
    // (scene) A rectangle right below the canvas, drawn over everything, with the ring's
    // image; the navigator places it around the focus and shows it when it should be seen.
    eng::Ref<eng::RectTransform> FocusRing;
    // Canvas units between what has the focus and the ring, which follows its shape: the
    // round corners of a button (a circle round a round one) and, for a cube, corners of
    // CubeCornerShare of its picture's shorter side.
    float RingMargin = 14.0f;
    float CubeCornerShare = 0.2f;

    struct Focus {
        eng::Button* button = nullptr;
        Cube* cube = nullptr;
        bool shown = false;  // the ring is on screen
    };
    // Where the focus rests now, as the next key would find it. Changes nothing.
    Focus CurrentFocus() const;

    void Awake() override;
    void Update() override;

  private:
    enum class Command {
        Left,
        Right,
        Up,
        Down,
        Next,
        Previous,
        Press,
        Pause,
        SwipeLeft,
        SwipeRight,
        SwipeUp,
        SwipeDown
    };
    // What can take the focus now.
    struct Targets {
        bool active = false;  // the menus take keys at all (no video over them)
        bool cubes = false;   // a level in play: the cubes, not buttons
        std::vector<eng::Button*> buttons;
        std::vector<Cube*> cubeList;
        std::vector<eng::Rect> rects;  // screen rectangles of the buttons or the cubes
        // The screen's main button. While a screen slides in it may still be off screen;
        // it is then in `buttons` all the same, so the focus can wait on it.
        std::optional<size_t> main;
    };
    static constexpr size_t kScreenKeySize = 14;
    using ScreenKey = std::array<int, kScreenKeySize>;

    std::vector<Command> _Commands() const;
    ScreenKey _ScreenKey() const;
    Targets _Targets() const;
    // Index into the targets of the focus as it stands (none when there is nothing to focus).
    std::optional<size_t> _Resolve(const Targets& t) const;
    // The main button among `buttons` (by what the buttons do and the game state) or among
    // `offScreen`; one found there is moved into `buttons`.
    std::optional<size_t> _MainButton(Targets& t, std::vector<eng::Button*>& offScreen,
                                      std::vector<eng::Rect>& offScreenRects) const;
    void _Commit(const Targets& t, std::optional<size_t> index);
    void _Run(Command command);
    void _PlaceRing(const Targets& t, std::optional<size_t> index);

    eng::Ref<GameCore> _gameCore;
    eng::Ref<FixedRotate> _fixedRotate;
    eng::Ref<eng::Button> _button;
    eng::Ref<Cube> _cube;
    std::optional<glm::vec2> _lastCubePoint;
    bool _wantMain = true;
    bool _shown = false;
    ScreenKey _screenKey{};
    eng::Subscription _levelStart;
};
