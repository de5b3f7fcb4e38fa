/*
 * Turns drags and direct swipe calls into quarter turns of the block and animates them. Update
 * either advances a running turn or reads the pointer; a drag past the threshold goes through
 * Classify to _Turn, where Swipe also ends up. _Turn applies the tutorial's limits, moves the
 * reference orientation and raises swipping, and later frames interpolate from fromQuat to toQuat
 * until the time is used up. GameCore hears of turns through RotationChanged and cancels a running
 * one through PlayTornDown.
 */
#include "core/FixedRotate.h"

#include <cmath>

#include "core/GameCore.h"
#include "core/Util.h"
#include "engine/render/Camera.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Input.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"

using TS = GameCore::TutorialStateEnum;

void FixedRotate::Start() {
    if (::GameCore* core = GameCore.Get())
        _tearDownSubscription =
            core->PlayTornDown.Subscribe(eng::Bind(this, &FixedRotate::CancelTurn));
    if (!ReferenceCamera.Get()) {
        eng::Camera* main = eng::Camera::Main();
        if (!main) {
            eng::Log::Error(
                "No Camera with 'Main Camera' as its tag was found. Please either assign a "
                "Camera to this script, or change a Camera's tag to 'Main Camera'.");
            // The tear-down subscription above is already in place, but the controller is not
            // added to RotationChanged, so turns then run without its gravity step.
            return;
        }
        ReferenceCamera = main->node()->ref();
    }
    if (::GameCore* core = GameCore.Get())
        RotationChanged.Add(eng::Bind(core, &::GameCore::RotationChangedDelegate));
}

// The tests run in order, so a drag exactly on a diagonal goes to the first match: (30, 30) is
// Right, (-30, 30) is Up and (-30, -30) is Left. Down takes the rest, (0, 0) included.
FixedRotate::SwipeDirection FixedRotate::Classify(const glm::vec2& d) {
    // The angle to the right direction is at most 45 degrees exactly when dx >= |dy| (and
    // likewise for the others); comparing the components keeps the boundaries exact.
    if (d.x > 0 && d.x >= std::fabs(d.y)) return SwipeDirection::Right;
    if (d.y > 0 && d.y >= std::fabs(d.x)) return SwipeDirection::Up;
    if (d.x < 0 && -d.x >= std::fabs(d.y)) return SwipeDirection::Left;
    return SwipeDirection::Down;
}

// Leaves the node's rotation and both quaternions alone; the next _Turn sets the quaternions
// afresh.
void FixedRotate::CancelTurn() {
    swipping = false;
    swippingPassedTime = 0.0f;
    mouseDown = false;
}

void FixedRotate::_notifyRotationChanged(const glm::quat& toQuatInWorld, bool isRotationStart) {
    if (!RotationChanged.Empty()) RotationChanged.Invoke(toQuatInWorld, isRotationStart);
}

void FixedRotate::Update() {
    ::GameCore* core = GameCore.Get();
    if (!core) return;
    if (core->GameState != ::GameCore::GameStateEnum::Playing) {
        mouseDown = false;  // a turn in progress stays frozen until play resumes
        return;
    }

    if (swipping) {
        swippingPassedTime += world()->DeltaTime();
        // After 0.1 of 0.4 seconds the fraction is 0.25. The last frame sets toQuat itself, so the
        // block ends exactly on its target however long that frame was.
        if (swippingPassedTime < swippingTotalTime) {
            node()->SetRotation(
                eng::math::Slerp(fromQuat, toQuat, swippingPassedTime / swippingTotalTime));
            return;
        }
        // Cleared before the notification, so a listener that asks Turning() gets false.
        swipping = false;
        mouseDown = false;  // the press is used up
        swippingPassedTime = 0.0f;
        node()->SetRotation(toQuat);
        _notifyRotationChanged(toQuat, false);
        return;
    }

    const eng::Input& in = world()->input();
    glm::vec2 current;
    bool moving = false;
    if (eng::Platform::Current() == eng::RuntimePlatform::IOS) {
        if (in.TouchCount() == 0) return;
        const eng::Touch& t = in.Touches()[0];
        if (t.phase == eng::TouchPhase::Began) {
            mouseDown = true;
            mouseDownPos = glm::vec3(t.position, 0.0f);
        }
        moving = t.phase == eng::TouchPhase::Moved;
        current = t.position;
    } else {
        if (in.PointerDown()) {
            mouseDown = true;
            mouseDownPos = glm::vec3(in.PointerPosition(), 0.0f);
        }
        moving = in.PointerHeld();
        current = in.PointerPosition();
    }
    if (!moving || !mouseDown || !in.PointerHeld()) return;
    const glm::vec2 d = current - glm::vec2(mouseDownPos);
    // The negated comparison also drops a NaN length.
    if (!(glm::length(d) > float(Util::RotateMoveThreshold))) return;

    _Turn(Classify(d));  // when it is not allowed, the press stays armed
}

bool FixedRotate::Swipe(SwipeDirection dir) {
    ::GameCore* core = GameCore.Get();
    // _Turn does not test these conditions itself; Update has already done so before it gets
    // there.
    if (!core || core->GameState != ::GameCore::GameStateEnum::Playing || swipping) return false;
    return _Turn(dir);
}

bool FixedRotate::_Turn(SwipeDirection dir) {
    ::GameCore* core = GameCore.Get();
    if (!core) return false;
    bool allowed = !core->IsTutorial() || core->TutorialState() == TS::FreePlay;
    // While the first rotation is awaited the tutorial accepts a left swipe; the state then moves
    // on, and further turns are refused until FreePlay.
    if (!allowed && dir == SwipeDirection::Left &&
        core->TutorialState() == TS::WaitingFirstLeftRotation) {
        allowed = true;
        core->TutorialState(TS::WaitingAnotherMatchAfterRotation);
    }
    if (!allowed) return false;

    eng::Node* reference = core->ReferenceTransform.Get();
    if (!reference) return false;
    fromQuat = node()->Rotation();
    glm::quat turn;
    switch (dir) {
        case SwipeDirection::Right:
            turn = eng::math::AngleAxis(-90.0f, glm::vec3(0, 1, 0));
            break;
        case SwipeDirection::Up:
            turn = eng::math::AngleAxis(90.0f, glm::vec3(1, 0, 0));
            break;
        case SwipeDirection::Left:
            turn = eng::math::AngleAxis(90.0f, glm::vec3(0, 1, 0));
            break;
        case SwipeDirection::Down:
            turn = eng::math::AngleAxis(-90.0f, glm::vec3(1, 0, 0));
            break;
    }
    // Multiplying from the left turns about the fixed axes, not the block's own already turned
    // ones. Normalizing keeps rounding errors from building up, since each turn starts from the
    // previous reference.
    reference->SetRotation(glm::normalize(turn * reference->Rotation()));
    toQuat = reference->Rotation();
    swipping = true;
    // The controller lets cubes fall on this start call and ignores the one at the end, so they
    // move while the block is still turning.
    _notifyRotationChanged(toQuat, true);
    return true;
}
