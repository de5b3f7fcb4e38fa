#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subscription.h"
#include "engine/system/Math.h"

class GameCore;
namespace eng {
class Node;
}

// Turns the block by 90 degrees per swipe. The target orientation goes onto the
// controller's ReferenceTransform at once; this node follows it over swippingTotalTime and
// announces each turn at its start and its end.
class FixedRotate : public eng::ComponentOf<FixedRotate> {
  public:
    eng::Ref<::GameCore> GameCore;
    eng::Ref<eng::Node> ReferenceCamera;
    eng::Event<const glm::quat&, bool> RotationChanged;  // (toQuatInWorld, isRotationStart)
    bool mouseDown = false;
    glm::vec3 mouseDownPos{0.0f};
    bool swipping = false;
    float swippingTotalTime = 0.4f;
    float swippingPassedTime = 0.0f;
    glm::quat fromQuat{1, 0, 0, 0};
    glm::quat toQuat{1, 0, 0, 0};

    enum class SwipeDirection { Right, Up, Left, Down };
    // Classifies a screen-space drag (y up): right, up, left, down, the first whose 45-degree
    // cone (boundary included) holds the drag.
    static SwipeDirection Classify(const glm::vec2& d);

    void Start() override;
    void Update() override;

    // Drops a running turn and the armed press; called when the controller tears its play
    // down, since a turn still running would otherwise carry on into the next play.
    void CancelTurn();

    // A swipe in `dir` from the keyboard or a controller: the block turns as for a touch
    // swipe that far, under the same rules (only during play, not while a turn runs, and in
    // the tutorial only where it allows). Returns whether a turn began.
    bool Swipe(SwipeDirection dir);
    bool Turning() const { return swipping; }

  private:
    bool _Turn(SwipeDirection dir);
    void _notifyRotationChanged(const glm::quat& toQuatInWorld, bool isRotationStart);
    eng::Subscription _tearDownSubscription;
};
