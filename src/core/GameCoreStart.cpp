// Starting and ending a play: the grid of cubes cloned from the template, the camera placed by
// the block's size, the start animation that holds the play until the block has arrived, the
// teardown that clears a play away (and tells the swipe control), and what a win or a finish
// unlocks and announces.
#include <algorithm>

#include "anim/QorTween.h"
#include "core/Cube.h"
#include "core/GameCore.h"
#include "core/Storage.h"
#include "core/Util.h"
#include "core/WinReport.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "services/QorHaptics.h"

using GS = GameCore::GameStateEnum;
using TS = GameCore::TutorialStateEnum;
using LT = Level::TypeEnum;
using LD = Level::DifficultyEnum;

// The largest side alone picks the distance: a 3 x 3 x 2 block gives m = 3 and z = -8. A largest
// side that is neither 2 nor 3 falls through to -10.
glm::vec3 GameCore::CameraPositionFor(const QorInt3& d) {
    const int m = std::max({d.x, d.y, d.z});
    const float z = m == 2 ? -6.0f : m == 3 ? -8.0f : -10.0f;
    return glm::vec3(1.0f, 10.0f, z);
}

// Centres the grid on the origin with cells one unit apart: three in a row land on -1, 0 and 1,
// four on -1.5, -0.5, 0.5 and 1.5.
glm::vec3 GameCore::_cubePositionAt(const QorInt3& d, int x, int y, int z) {
    return glm::vec3(float(x) + float(1 - d.x) * 0.5f, float(y) + float(1 - d.y) * 0.5f,
                     float(z) + float(1 - d.z) * 0.5f);
}

// Finds the current level by its address in Levels. After the last level, or with no current
// level, it does nothing.
void GameCore::StartNextLevel() {
    for (size_t i = 0; i < Levels.size(); ++i)
        if (Levels[i].get() == CurrentLevel && CurrentLevel) {
            if (i + 1 < Levels.size()) StartLevel(Levels[i + 1].get());
            return;
        }
}

// A null level replays CurrentLevel. The old play is torn down before the grid is built, since the
// teardown also makes the empty cubesRoot that the new cubes are cloned into.
void GameCore::StartLevel(Level* level) {
    if (level) CurrentLevel = level;
    if (!CurrentLevel) {
        eng::Log::Error("GameCore.StartLevel: there is no level to start.");
        return;
    }
    Level& lv = *CurrentLevel;

    const int ai = lv.ArrayIndex;
    if (ai == 4 || ai == 8 || ai == 12)
        LevelPrepState(LevelPrepStateEnum::Instruction);
    else
        // A panel left up by an earlier play is not shown for this level: do not wait for it.
        LevelPrepState(LevelPrepStateEnum::Done);

    if (eng::Node* cam = _CameraNode()) cam->SetPosition(CameraPositionFor(lv.Dimension));

    _DestroyGame();
    _GotoStateInternal(GS::Playing);
    TutorialState(TS::Spawning);

    const QorInt3 d = lv.Dimension;
    cubes.assign(size_t(std::max(0, d.Volume())), eng::Ref<eng::Node>());
    // Colours are dealt here because the loop below reads ColorIndexes for the cubes it makes.
    lv.ResetLevel();
    _totalCubeCount = 0;

    eng::Node* tmpl = CubeTemplate.Get();
    if (!tmpl && lv.CubeCount() > 0) eng::Log::Error("GameCore: CubeTemplate is missing.");
    for (int x = 0; x < d.x; ++x)
        for (int y = 0; y < d.y; ++y)
            for (int z = 0; z < d.z; ++z) {
                const int index = Util::GetIndex(d, x, y, z);
                cubes[size_t(index)] = {};
                // An empty place keeps its null ref, so the grid index stays valid for every cell
                // and later loops have to test for null.
                if (!lv.Places[size_t(index)] || !tmpl) continue;
                eng::Node* clone = world()->Instantiate(tmpl, cubesRoot.Get());
                if (!clone) continue;
                // The cube starts at zero size in the block's centre; LevelStartAnimation moves it
                // out to its cell and scales it to 1.
                clone->localPosition = glm::vec3(0.0f);
                clone->localRotation = eng::math::Identity();
                clone->localScale = glm::vec3(0.0f);
                const int color =
                    lv.IsTutorial() ? TutorialColorAt(x, y, z) : lv.ColorIndexes[size_t(index)];
                _SetupCubeClone(clone, color);
                if (Cube* cube = clone->GetComponent<Cube>()) cube->Index = QorInt3(x, y, z);
                cubes[size_t(index)] = clone->ref();
                ++_totalCubeCount;
            }

    // An Endless level has no filled places, so the loop above made no cubes; the spawn values are
    // set afresh for each play.
    if (lv.Type == LT::Endless) {
        const bool hard = lv.Difficulty == LD::Hard;
        _spawnCubeInitialCounts = hard ? 5 : 0;
        _spawnCubePauseSeconds = hard ? 3.0f : 2.5f;
        _spawnCubePauseDecay = 0.99f;
        _spawnCubePauseTicket = _spawnCubeInitialCubePauseSeconds;
    }

    _notifyCubesChanged(cubes, CurrentLevel);

    // The frame starts at zero for the animation to grow, while the collision box takes its size
    // at once, slightly under the block's: 3 cells give 2.94.
    if (eng::Node* b = Boundary.Get()) b->localScale = glm::vec3(0.0f);
    if (eng::Node* bc = BoundaryForCollision.Get())
        bc->localScale = glm::vec3(float(d.x), float(d.y), float(d.z)) * 0.98f;
    // LevelStartAnimation turns this tilt back to zero.
    if (eng::Node* root = ObjectsRoot.Get()) root->localRotation = eng::math::Euler(0, 55, 45);

    _notifyLevelStart();

    // With an instruction pending, the cubes stay at zero scale until LevelStartAnimation is
    // called separately.
    if (LevelPrepState() != LevelPrepStateEnum::Instruction) LevelStartAnimation();
}

// The clone is activated in case the template is kept inactive. One without a Cube component is
// logged, yet StartLevel still keeps and counts it.
void GameCore::_SetupCubeClone(eng::Node* clone, int colorIndex) {
    if (!clone->ActiveSelf()) clone->SetActive(true);
    if (Cube* cube = clone->GetComponent<Cube>()) {
        cube->GameCore = eng::RefOf(this);
        cube->state = Cube::StateEnum::Normal;
        cube->SetColorIndex(colorIndex, CubeFlippedMaterials);
    } else {
        eng::Log::Error("GameCore: the cube template has no Cube component.");
    }
}

// Clears the old play and leaves an empty cubesRoot for the next. Missing nodes are skipped, so it
// also works before the first play.
void GameCore::_DestroyGame() {
    flippedCubes = {};
    AllowFlip = true;
    // Makes the end callback of a start animation still running stale, so that it cannot release
    // the hold of a later play.
    ++_startAnimationTicket;
    if (eng::Node* root = cubesRoot.Get()) world()->Destroy(root);
    cubesRoot = {};
    cubes.clear();
    // The swipe control drops a turn still running, which would otherwise carry on into the
    // next play, before the block is turned back.
    PlayTornDown.Invoke();
    if (eng::Node* rc = RotateCenter.Get()) rc->SetRotation(eng::math::Identity());
    if (eng::Node* n = ObjectsRoot.Get()) n->SetRotation(eng::math::Identity());
    if (eng::Node* n = ReferenceTransform.Get()) n->SetRotation(eng::math::Identity());
    if (eng::World* w = world()) {
        eng::Node* root = w->CreateNode("CubesRoot", ObjectsRoot.Get());
        root->localPosition = glm::vec3(0.0f);
        cubesRoot = root->ref();
    }
}

// Starts the tweens and returns; the hold lasts until _LevelStartAnimationDone gets the ticket
// taken here. If this was ticket 5 and a teardown has since raised the counter to 6, the call with
// 5 is ignored.
void GameCore::LevelStartAnimation() {
    PlayingLevelShouldHoldOnTimingAndInput = true;
    if (!CurrentLevel) return;
    const QorInt3 d = CurrentLevel->Dimension;
    const int ticket = ++_startAnimationTicket;
    const float time = U_LevelStart_AnimationTime;
    auto done =
        eng::Bind(this, [ticket](GameCore& core) { core._LevelStartAnimationDone(ticket); });

    if (eng::Node* b = Boundary.Get()) {
        QorTween::ScaleTo(b, glm::vec3(float(d.x), float(d.y), float(d.z)) * CUBE_BOUNDARY_SCALE)
            .Type(QorTweenType::EaseOutElastic)
            .Duration(time)
            .OnEnd(done);
    } else {
        // Without a frame the play still opens after the same time.
        eng::Log::Warning("GameCore: Boundary is missing.");
        QorTween::New(node()).Duration(time).OnEnd(done);
    }
    if (eng::Node* root = ObjectsRoot.Get())
        QorTween::RotateTo(root, glm::vec3(0.0f), true)
            .Type(QorTweenType::EaseInCubic)
            .Duration(time);

    int n = 0;
    for (int x = 0; x < d.x; ++x)
        for (int y = 0; y < d.y; ++y)
            for (int z = 0; z < d.z; ++z) {
                const size_t index = size_t(Util::GetIndex(d, x, y, z));
                if (index >= cubes.size()) continue;
                eng::Node* cube = cubes[index].Get();
                if (!cube || cube->IsDestroyed()) continue;
                // Start times are spread over the existing cubes only: with 8 of them the delays
                // run from 0 in steps of 1/8 up to 7/8 of U_LevelStart_AnimationDelay. The max
                // keeps a zero count from dividing.
                const float delay =
                    float(n) * U_LevelStart_AnimationDelay / float(std::max(1, _totalCubeCount));
                QorTween::MoveTo(cube, _cubePositionAt(d, x, y, z), true)
                    .Type(QorTweenType::EaseOutElastic)
                    .Delay(delay)
                    .Duration(time);
                QorTween::ScaleTo(cube, glm::vec3(1.0f))
                    .Type(QorTweenType::EaseOutExpo)
                    .Delay(delay)
                    .Duration(time);
                ++n;
            }
}

void GameCore::_LevelStartAnimationDone(int ticket) {
    if (ticket != _startAnimationTicket) return;
    PlayingLevelShouldHoldOnTimingAndInput = false;
    // The tutorial moves on only from Spawning, so a state set in the meantime is not overwritten.
    if (IsTutorial() && TutorialState() == TS::Spawning) TutorialState(TS::Begin);
}

// Without a win only the event is raised. On a win the unlock and the report come first, so
// listeners run after EnableLevel; winning index 4 enables 5.
void GameCore::_notifyLevelFinish(bool isWin, Level* level, float elapsedSeconds) {
    if (isWin && level) {
        // Winning the last Normal Space level opens the first Hard level directly (which also
        // opens the Normal Endless level: only the highest unlocked index is kept).
        Storage::EnableLevel(level->ArrayIndex == 11 ? 13 : level->ArrayIndex + 1);
        StartSequence(reportLevelWinSequence(Levels, level, elapsedSeconds));
    }
    LevelFinishedEvent.Invoke();
}

void GameCore::_notifyLevelStart() {
    OnLevelStart.Invoke();
}

void GameCore::_notifyCubesChanged(const CubeGrid& grid, Level* level) {
    CubesChanged.Invoke(grid, level);
}

// _GotoPlayed comes first, so it has run before any LevelFinishedEvent listener.
void GameCore::_WinPlay() {
    _GotoPlayed();
    _PlayOneShot(ApplauseAudio);
    QorHaptics::Play(eng::HapticPattern::Win);
    _notifyLevelFinish(true, CurrentLevel, GetElapsedSeconds());
}
