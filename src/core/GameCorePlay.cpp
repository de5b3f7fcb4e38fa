// GameCore's play mechanics: reading taps, resolving pairs, gravity and endless arrivals.
#include <algorithm>

#include "anim/QorTween.h"
#include "core/Cube.h"
#include "core/GameCore.h"
#include "core/Util.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Input.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "services/QorHaptics.h"

using TS = GameCore::TutorialStateEnum;
using LT = Level::TypeEnum;

// ---------------------------------------------------------------------------------------
// Taps

void GameCore::flipInput() {
    if (!AllowFlip) return;
    const eng::Input& in = world()->input();

    if (eng::Platform::Current() == eng::RuntimePlatform::IOS) {
        if (in.TouchCount() == 0) return;
        const eng::Touch& t = in.Touches()[0];
        if (t.phase == eng::TouchPhase::Began) {
            mouseDown = glm::vec3(t.position, 0.0f);
            mouseDownDuringPlaying = true;
            return;
        }
        if (t.phase != eng::TouchPhase::Ended) return;
        mousePosition = glm::vec3(t.position, 0.0f);
    } else {
        // A press and a release within one frame still make a tap.
        if (in.PointerDown()) {
            mouseDown = glm::vec3(in.PointerPosition(), 0.0f);
            mouseDownDuringPlaying = true;
        }
        if (!in.PointerUp()) return;
        mousePosition = glm::vec3(in.PointerPosition(), 0.0f);
    }

    // A press that began while play was held (or on a screen before it) is not a tap.
    if (!mouseDownDuringPlaying) return;
    mouseDownDuringPlaying = false;
    if (glm::distance(mousePosition, mouseDown) > Util::MouseMovedThreshold) return;  // a drag

    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return;
    const eng::Ray ray = camera->ScreenPointToRay(glm::vec2(mousePosition));
    auto hit = eng::Physics::Raycast(ray, eng::Physics::kInfinity, Mask);
    if (!hit || !hit->node || hit->node->IsDestroyed()) return;
    _FlipTapped(hit->node->GetComponent<Cube>());
}

void GameCore::TapCube(Cube* cube) {
    // Taps are read only in these frames (Update) and only when no pair is being resolved.
    if (GameState != GameStateEnum::Playing || LevelPrepState() != LevelPrepStateEnum::Done ||
        PlayingLevelShouldHoldOnTimingAndInput || !AllowFlip)
        return;
    if (!cube || cube->IsDestroyed() || !cube->node() || cube->node()->IsDestroyed()) return;
    _FlipTapped(cube);
}

void GameCore::_FlipTapped(Cube* cube) {
    if (!cube || cube->Flipped()) return;

    if (IsTutorial()) {
        switch (TutorialState()) {
            case TS::Begin:
            case TS::FirstCubeFlipped:
                if (cube->Index == TutorialTapPlace(TutorialState())) {
                    const TS next =
                        TutorialState() == TS::Begin ? TS::FirstCubeFlipped : TS::FirstLineMatched;
                    cube->state = Cube::StateEnum::Flipped;
                    cubeFlipped(cube);
                    TutorialState(next);
                }
                return;
            case TS::WaitingForSecondLineFlipped:
            case TS::WaitingAnotherMatchAfterRotation:
            case TS::FreePlay:
                break;
            default:
                return;
        }
    }
    cube->state = Cube::StateEnum::Flipped;
    cubeFlipped(cube);
}

void GameCore::cubeFlipped(Cube* cube) {
    StartSequence(cubeFlippedSequence(eng::RefOf(cube)));
}

// ---------------------------------------------------------------------------------------
// Pair resolution

bool GameCore::_SlotsHold(const eng::Ref<Cube>& first, const eng::Ref<Cube>& second) const {
    // Teardown empties the slots; a new play may have filled them again with other cubes.
    Cube* a = flippedCubes[0].Get();
    Cube* b = flippedCubes[1].Get();
    return a && b && a == first.Get() && b == second.Get();
}

void GameCore::_RemoveFromGrid(Cube* cube) {
    if (!cube || !CurrentLevel) return;
    const QorInt3 d = CurrentLevel->Dimension;
    const int index = Util::GetIndex(d, cube->Index);
    if (index >= 0 && size_t(index) < cubes.size() && cubes[size_t(index)].Get() == cube->node())
        cubes[size_t(index)] = {};
}

eng::Sequence GameCore::cubeFlippedSequence(eng::Ref<Cube> cubeRef) {
    Cube* cube = cubeRef.Get();
    if (!cube) co_return;
    const int color = cube->ColorIndex();
    if (color >= 0 && size_t(color) < ColoredAudios.size())
        _PlayOneShot(ColoredAudios[size_t(color)]);

    if (!flippedCubes[0]) {
        flippedCubes[0] = cubeRef;
        cube->PlayClip("Flip");
        QorHaptics::Play(eng::HapticPattern::Tap);
        co_return;
    }
    flippedCubes[1] = cubeRef;
    const eng::Ref<Cube> first = flippedCubes[0];
    const eng::Ref<Cube> second = cubeRef;
    if (!first.Get()) co_return;
    const bool matched = first->FlippedMaterial() == second->FlippedMaterial();
    AllowFlip = false;
    QorHaptics::Play(matched ? eng::HapticPattern::Match : eng::HapticPattern::Mismatch);
    double pause = 0.0;
    if (!matched) {
        second->PlayClip("Flip");
        pause = 0.5;
    }
    // The tutorial holds both of its scripted pairs up for a while: the first line (still
    // FirstCubeFlipped here, since the tap reading moves the state on afterwards), and the
    // pair that shows a mismatch.
    if (IsTutorial()) {
        if (TutorialState() == TS::FirstCubeFlipped) {
            pause = 1.5;
        } else if (TutorialState() == TS::WaitingForSecondLineFlipped) {
            TutorialState(TS::DisplayingWontMatchingMessage);
            pause = 1.5;
        }
    }
    co_await eng::Wait(pause);

    if (!_SlotsHold(first, second)) co_return;  // the play was torn down meanwhile
    bool won = false;
    if (first->FlippedMaterial() == second->FlippedMaterial()) {
        if (IsTutorial() && TutorialState() == TS::WaitingAnotherMatchAfterRotation)
            TutorialState(TS::FreePlay);
        first->PlayClip("Matched");
        second->PlayClip("Matched");
        co_await eng::Wait(0.15);

        if (!_SlotsHold(first, second)) co_return;
        Cube* a = first.Get();
        Cube* b = second.Get();
        _RemoveFromGrid(a);
        _RemoveFromGrid(b);
        world()->Destroy(a->node());
        world()->Destroy(b->node());
        _notifyCubesChanged(cubes, CurrentLevel);

        won = CurrentLevel && CurrentLevel->Type != LT::Endless;
        if (won)
            for (auto& entry : cubes)
                if (eng::Node* n = entry.Get(); n && !n->IsDestroyed()) {
                    won = false;
                    break;
                }
        if (!won) {
            _PlayOneShot(MatchedAudio);
            if (eng::Node* ref = ReferenceTransform.Get()) _CheckGravity(ref->Rotation());
        }
    } else {
        first->state = Cube::StateEnum::Normal;
        second->state = Cube::StateEnum::Normal;
    }

    flippedCubes = {};
    if (!won) {
        AllowFlip = true;
        co_return;
    }
    // The last pair may finish after the play was paused or ran out of time during its
    // short waits. Winning from there would skip the pause or the failure screen and report
    // the level finished a second time, so the win waits until the play goes on (resume or
    // recovery); leaving or restarting ends the wait.
    const int play = _startAnimationTicket;
    while (GameState != GameStateEnum::Playing) {
        co_await eng::NextFrame();
        if (play != _startAnimationTicket) co_return;
    }
    _WinPlay();
}

// ---------------------------------------------------------------------------------------
// Gravity

void GameCore::RotationChangedDelegate(const glm::quat& toQuatInWorld, bool isRotationStart) {
    if (isRotationStart) _CheckGravity(toQuatInWorld);
}

int GameCore::DownwardDirection(const glm::quat& orientation) {
    // The block only ever takes 90-degree orientations; its Euler angles then sit within a
    // degree of a multiple of 90, and these windows pick the grid axis that points down.
    const glm::vec3 e = eng::math::ToEuler(orientation);
    auto within = [](float v, float c) { return v > c - 1.0f && v < c + 1.0f; };
    // Angles come back in [0, 360): a value just below 360 is a value near 0.
    auto nearZero = [&](float v) { return within(v, 0.0f) || within(v, 360.0f); };
    if (nearZero(e.x)) {
        if (nearZero(e.z)) return 0;        // -y
        if (within(e.z, 180.0f)) return 1;  // +y
        if (within(e.z, 90.0f)) return 2;   // -x
        return 3;                           // +x
    }
    if (within(e.x, 270.0f)) return 4;  // -z
    return 5;                           // +z
}

template <class IndexUpdator>
void GameCore::_MoveCube(const QorInt3& dimension, int oldIndex, int x, int y, int z,
                         IndexUpdator indexUpdator) {
    eng::Node* node = cubes[size_t(oldIndex)].Get();
    if (!node) return;
    QorTween::MoveTo(node, _cubePositionAt(dimension, x, y, z), true)
        .Type(QorTweenType::EaseOutBack)
        .Duration(2.0f);
    const int newIndex = Util::GetIndex(dimension, x, y, z);
    cubes[size_t(newIndex)] = cubes[size_t(oldIndex)];
    cubes[size_t(oldIndex)] = {};
    if (Cube* cube = node->GetComponent<Cube>()) indexUpdator(cube);
}

void GameCore::_CheckGravity(const glm::quat& quat) {
    if (!CurrentLevel || CurrentLevel->Type != LT::Gravity || cubes.empty()) return;
    const QorInt3 d = CurrentLevel->Dimension;
    if (size_t(std::max(0, d.Volume())) != cubes.size()) return;

    const int dir = DownwardDirection(quat);
    const int axis = dir / 2;                 // 0 y, 1 x, 2 z
    const bool towardsHigh = (dir % 2) == 1;  // cubes gather at the high end of the axis
    // The walking axis and the two others (outer, inner) of each line.
    int len = 0, outerLen = 0, innerLen = 0;
    switch (axis) {
        case 0:
            len = d.y;
            outerLen = d.x;
            innerLen = d.z;
            break;
        case 1:
            len = d.x;
            outerLen = d.y;
            innerLen = d.z;
            break;
        default:
            len = d.z;
            outerLen = d.x;
            innerLen = d.y;
            break;
    }
    auto place = [&](int outer, int inner, int k) -> QorInt3 {
        const int a = towardsHigh ? len - 1 - k : k;
        switch (axis) {
            case 0:
                return {outer, a, inner};
            case 1:
                return {a, outer, inner};
            default:
                return {outer, inner, a};
        }
    };
    auto occupied = [&](int index) {
        eng::Node* n = cubes[size_t(index)].Get();
        return n && !n->IsDestroyed();
    };

    for (int outer = 0; outer < outerLen; ++outer)
        for (int inner = 0; inner < innerLen; ++inner) {
            int target = -1;
            for (int k = 0; k < len; ++k) {
                const QorInt3 p = place(outer, inner, k);
                const int index = Util::GetIndex(d, p);
                if (target < 0) {
                    if (!occupied(index)) target = k;
                    continue;
                }
                if (!occupied(index)) continue;
                const QorInt3 t = place(outer, inner, target);
                switch (axis) {
                    case 0:
                        _MoveCube(d, index, t.x, t.y, t.z, [v = t.y](Cube* c) { c->Index.y = v; });
                        break;
                    case 1:
                        _MoveCube(d, index, t.x, t.y, t.z, [v = t.x](Cube* c) { c->Index.x = v; });
                        break;
                    default:
                        _MoveCube(d, index, t.x, t.y, t.z, [v = t.z](Cube* c) { c->Index.z = v; });
                        break;
                }
                ++target;
            }
        }
}

// ---------------------------------------------------------------------------------------
// Endless arrivals

bool GameCore::_spawnCube() {
    if (!CurrentLevel) return false;
    const QorInt3 d = CurrentLevel->Dimension;
    if (size_t(std::max(0, d.Volume())) != cubes.size()) return false;
    auto freeAt = [&](int x, int y, int z) {
        const bool shell =
            x == 0 || x == d.x - 1 || y == 0 || y == d.y - 1 || z == 0 || z == d.z - 1;
        if (!shell) return false;
        eng::Node* n = cubes[size_t(Util::GetIndex(d, x, y, z))].Get();
        return !n || n->IsDestroyed();
    };
    int count = 0;
    for (int x = 0; x < d.x; ++x)
        for (int y = 0; y < d.y; ++y)
            for (int z = 0; z < d.z; ++z)
                if (freeAt(x, y, z)) ++count;
    if (count == 0) return false;

    eng::Node* tmpl = CubeTemplate.Get();
    if (!tmpl) {
        eng::Log::Error("GameCore: CubeTemplate is missing.");
        return false;
    }
    eng::Node* clone = world()->Instantiate(tmpl, cubesRoot.Get());
    if (!clone) return false;
    clone->localRotation = eng::math::Identity();
    clone->localPosition = glm::vec3(0.0f);
    _SetupCubeClone(clone, eng::Random::Range(0, CurrentLevel->ColorsCount));

    int skip = eng::Random::Range(0, count);
    for (int x = 0; x < d.x; ++x)
        for (int y = 0; y < d.y; ++y)
            for (int z = 0; z < d.z; ++z) {
                if (!freeAt(x, y, z)) continue;
                if (skip-- > 0) continue;
                if (Cube* cube = clone->GetComponent<Cube>()) cube->Index = QorInt3(x, y, z);
                cubes[size_t(Util::GetIndex(d, x, y, z))] = clone->ref();
                QorTween::MoveTo(clone, _cubePositionAt(d, x, y, z), true)
                    .Type(QorTweenType::EaseOutBack)
                    .Duration(U_CubeSpawn_MoveTime);
                _notifyCubesChanged(cubes, CurrentLevel);
                return true;
            }
    return true;
}
