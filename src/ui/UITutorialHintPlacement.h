#pragma once
#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

class GameCore;

// Puts the tutorial's tap hint over the cube the tutorial waits for, wherever the camera
// shows the block: the cube's centre is projected through the main camera each frame, as a
// tap on it would be aimed, so the hint stays on its cube when the view is framed to the
// window and when the window changes shape.
//
// The hint's rectangle has its right edge at its anchor and is turned inside out by the
// menu controller for the second cube (its picture then mirrored); this moves the anchor so
// that the rectangle's middle, on whichever side it is, lies on the cube, and sizes the
// picture to the cubes' spacing on screen (the offset's sign is left as it is). Its height
// is left to the hint's bobbing.
class UITutorialHintPlacement : public eng::ComponentOf<UITutorialHintPlacement> {
  public:
    // The hint's height, as a share of the distance between the two cubes' centres.
    float SizeOfSpacing = 0.8f;
    float Aspect = 4.0f / 3.0f;  // width over height

    void Update() override;

    // Where the cube the tutorial waits for now is shown, in screen pixels; none when it
    // waits for no single cube or the cube is not in front of the camera.
    static std::optional<glm::vec2> TargetOnScreen(const GameCore& core);

  private:
    GameCore* _Core();
    eng::Ref<GameCore> _core;
};
