#include "core/GameCore.h"

#include <algorithm>
#include <cmath>

#include "anim/QorTween.h"
#include "core/Cube.h"
#include "core/Storage.h"
#include "core/Util.h"
#include "core/WinReport.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"

using GS = GameCore::GameStateEnum;
using TS = GameCore::TutorialStateEnum;
using LT = Level::TypeEnum;
using LD = Level::DifficultyEnum;

GameCore::GameCore() {
    _InitLevels();
}

// A copy (a cloned controller) takes the scene settings but builds its own level table and
// starts with no play: the table's levels and the play's grid and counters belong to the
// original. (Its events, like every copied event, start without listeners.)
GameCore::GameCore(const GameCore& other)
    : eng::Component(other),
      U_CubeSpawn_MoveTime(other.U_CubeSpawn_MoveTime),
      Difficulty(other.Difficulty),
      Mask(other.Mask),
      CubeFlippedMaterials(other.CubeFlippedMaterials),
      CubeTemplate(other.CubeTemplate),
      RotateCenter(other.RotateCenter),
      Boundary(other.Boundary),
      BoundaryForCollision(other.BoundaryForCollision),
      ReferenceTransform(other.ReferenceTransform),
      ObjectsRoot(other.ObjectsRoot),
      MatchedAudio(other.MatchedAudio),
      ApplauseAudio(other.ApplauseAudio),
      ColoredAudios(other.ColoredAudios) {
    _InitLevels();
}

void GameCore::Awake() {
    if (eng::World* w = world()) w->SetTargetFrameRate(60);
}

// ---------------------------------------------------------------------------------------
// Level table

int GameCore::initNormalLevel(int arrayIndex, int displayIndex, int x, int y, int z,
                              int colorsCount, Level::TypeEnum aType,
                              Level::DifficultyEnum difficulty, int oneStarSeconds,
                              int twoStarSeconds, int threeStarSeconds,
                              const std::string& cubesString,
                              const std::string& cubeCountsPerFaceString) {
    if (arrayIndex < 0) return arrayIndex + 1;
    if (size_t(arrayIndex) >= Levels.size()) Levels.resize(size_t(arrayIndex) + 1);
    Levels[size_t(arrayIndex)] = std::make_unique<Level>(
        false, arrayIndex, displayIndex, QorInt3(x, y, z), colorsCount, aType, difficulty,
        oneStarSeconds, twoStarSeconds, threeStarSeconds, cubesString, cubeCountsPerFaceString);
    return arrayIndex + 1;
}

void GameCore::_InitLevels() {
    Levels.clear();
    Levels.resize(26);
    LevelCounts = {0, 13, 26, 26};
    Levels[0] = std::make_unique<Level>(true, 0, 1, QorInt3(2, 2, 2), 3, LT::ThreeD, LD::Normal,
                                        10000, 10000, 10000);
    const std::string p12 = Level::SPACE_PLACES_12, p18 = Level::SPACE_PLACES_18,
                      p24 = Level::SPACE_PLACES_24;
    const std::string f2 = "2 2 2 2 2 2", f3 = "3 3 3 3 3 3", f4 = "4 4 4 4 4 4";
    int i = 1;
    i = initNormalLevel(i, 2, 2, 2, 2, 2, LT::ThreeD, LD::Normal, 30, 18, 6);
    i = initNormalLevel(i, 3, 2, 2, 2, 3, LT::ThreeD, LD::Normal, 30, 19, 8);
    i = initNormalLevel(i, 4, 2, 2, 2, 4, LT::ThreeD, LD::Normal, 30, 20, 10);
    i = initNormalLevel(i, 1, 2, 2, 2, 2, LT::Gravity, LD::Normal, 26, 16, 6);
    i = initNormalLevel(i, 2, 2, 3, 2, 3, LT::Gravity, LD::Normal, 30, 21, 12);
    i = initNormalLevel(i, 3, 2, 3, 2, 4, LT::Gravity, LD::Normal, 36, 25, 14);
    i = initNormalLevel(i, 4, 2, 3, 3, 5, LT::Gravity, LD::Normal, 40, 31, 22);
    i = initNormalLevel(i, 1, 4, 4, 4, 2, LT::Space, LD::Normal, 76, 45, 14, p12, f2);
    i = initNormalLevel(i, 2, 4, 4, 4, 3, LT::Space, LD::Normal, 76, 46, 16, p12, f2);
    i = initNormalLevel(i, 3, 4, 4, 4, 4, LT::Space, LD::Normal, 76, 48, 20, p12, f2);
    i = initNormalLevel(i, 4, 4, 4, 4, 6, LT::Space, LD::Normal, 76, 50, 24, p12, f2);
    i = initNormalLevel(i, 1, 2, 2, 2, 3, LT::Endless, LD::Normal, 1000, 120, 150);
    i = initNormalLevel(i, 1, 3, 3, 2, 4, LT::ThreeD, LD::Hard, 30, 22, 14);
    i = initNormalLevel(i, 2, 3, 3, 3, 4, LT::ThreeD, LD::Hard, 34, 29, 24);
    i = initNormalLevel(i, 3, 3, 3, 3, 5, LT::ThreeD, LD::Hard, 48, 40, 32);
    i = initNormalLevel(i, 4, 3, 3, 3, 6, LT::ThreeD, LD::Hard, 54, 45, 36);
    i = initNormalLevel(i, 1, 3, 3, 3, 5, LT::Gravity, LD::Hard, 46, 39, 32);
    i = initNormalLevel(i, 2, 3, 3, 3, 6, LT::Gravity, LD::Hard, 50, 42, 34);
    i = initNormalLevel(i, 3, 3, 3, 3, 7, LT::Gravity, LD::Hard, 54, 45, 36);
    i = initNormalLevel(i, 4, 3, 3, 3, 8, LT::Gravity, LD::Hard, 58, 48, 38);
    i = initNormalLevel(i, 1, 4, 4, 4, 3, LT::Space, LD::Hard, 34, 28, 22, p18, f3);
    i = initNormalLevel(i, 2, 4, 4, 4, 5, LT::Space, LD::Hard, 38, 32, 26, p18, f3);
    i = initNormalLevel(i, 3, 4, 4, 4, 6, LT::Space, LD::Hard, 50, 42, 34, p24, f4);
    i = initNormalLevel(i, 4, 4, 4, 4, 8, LT::Space, LD::Hard, 58, 49, 40, p24, f4);
    i = initNormalLevel(i, 1, 3, 3, 3, 5, LT::Endless, LD::Hard, 2000, 200, 240);
    (void)i;
}

// ---------------------------------------------------------------------------------------
// Properties

void GameCore::LevelPrepState(LevelPrepStateEnum value) {
    const LevelPrepStateEnum old = _levelPrepState;
    _levelPrepState = value;
    if (old != value) LevelPrepStateChanged.Invoke(old, value);
}

GameCore::TutorialStateEnum GameCore::TutorialState() const {
    return IsTutorial() ? _tutorialState : TS::NotTutorial;
}

void GameCore::TutorialState(TutorialStateEnum value) {
    const TutorialStateEnum old = _tutorialState;
    _tutorialState = value;
    if (old != value) TutorialStateChanged.Invoke(old, value);
}

bool GameCore::IsTutorial() const {
    return CurrentLevel && CurrentLevel->IsTutorial();
}

float GameCore::GetElapsedSeconds() const {
    if (!CurrentLevel) return 0.0f;
    return float(CurrentLevel->OneStarSeconds) - CurrentLevel->SecondsLeft;
}

int GameCore::CubeCountInGrid() const {
    int n = 0;
    for (auto& c : cubes)
        if (eng::Node* node = c.Get(); node && !node->IsDestroyed()) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------
// Game state operations

void GameCore::_GotoStateInternal(GameStateEnum state) {
    const GameStateEnum old = GameState;
    GameState = state;
    if (old != state) GameStateChanged.Invoke(old, state);
}

void GameCore::GotoAdventures(Level::DifficultyEnum difficulty) {
    if (GameState != GS::Main) return;
    Difficulty = difficulty;
    _GotoStateInternal(GS::Adventures);
}

void GameCore::BackToAdventures(Level::DifficultyEnum difficulty) {
    _DestroyGame();
    Difficulty = difficulty;
    _GotoStateInternal(GS::Adventures);
    if (eng::Node* cam = _CameraNode()) cam->SetPosition(glm::vec3(1, 10, -10));
}

void GameCore::BackToMain() {
    _DestroyGame();
    _GotoStateInternal(GS::Main);
}

void GameCore::GotoPausedIfItsPlaying() {
    if (GameState == GS::Playing) _GotoStateInternal(GS::Paused);
}

void GameCore::ResumeFromPaused() {
    if (GameState == GS::Paused) _GotoStateInternal(GS::Playing);
}

void GameCore::GotoPlaying() {
    _GotoStateInternal(GS::Playing);
}
void GameCore::GotoMoreInfo() {
    _GotoStateInternal(GS::MoreInfo);
}
void GameCore::BackFromMoreInfo() {
    _GotoStateInternal(GS::Main);
}
void GameCore::GotoLanguages() {
    _GotoStateInternal(GS::Languages);
}
void GameCore::BackFromLanguages() {
    _GotoStateInternal(GS::Main);
}
void GameCore::ShowAndroidQuitQuestion() {
    _GotoStateInternal(GS::AndroidQuitQuestion);
}
void GameCore::CancelAndroidQuit() {
    _GotoStateInternal(GS::Main);
}
void GameCore::ConfirmAndroidQuit() {
    eng::Platform::Quit();
}
void GameCore::GotoState(GameStateEnum state) {
    _GotoStateInternal(state);
}
void GameCore::_GotoPlayed() {
    _GotoStateInternal(GS::Played);
}
void GameCore::_GotoFailed() {
    _GotoStateInternal(GS::Failed);
}

void GameCore::notifyGameStateChange(GameStateEnum oldState, GameStateEnum newState) {
    if (oldState != newState) GameStateChanged.Invoke(oldState, newState);
}

// ---------------------------------------------------------------------------------------
// Starting and ending a play

glm::vec3 GameCore::CameraPositionFor(const QorInt3& d) {
    const int m = std::max({d.x, d.y, d.z});
    const float z = m == 2 ? -6.0f : m == 3 ? -8.0f : -10.0f;
    return glm::vec3(1.0f, 10.0f, z);
}

glm::vec3 GameCore::_cubePositionAt(const QorInt3& d, int x, int y, int z) {
    return glm::vec3(float(x) + float(1 - d.x) * 0.5f, float(y) + float(1 - d.y) * 0.5f,
                     float(z) + float(1 - d.z) * 0.5f);
}

int GameCore::TutorialColorAt(int x, int y, int z) {
    // Rows (0,0,z) (1,0,z) (0,1,z) (1,1,z) for z = 0 and z = 1.
    static constexpr int layout[2][4] = {{0, 1, 0, 0}, {2, 1, 2, 0}};
    if (x < 0 || x > 1 || y < 0 || y > 1 || z < 0 || z > 1) return 0;
    return layout[z][x + 2 * y];
}

eng::Node* GameCore::_CameraNode() const {
    eng::World* w = world() ? world() : eng::World::Current();
    return w ? w->FindWithTag("MainCamera") : nullptr;
}

void GameCore::StartNextLevel() {
    for (size_t i = 0; i < Levels.size(); ++i)
        if (Levels[i].get() == CurrentLevel && CurrentLevel) {
            if (i + 1 < Levels.size()) StartLevel(Levels[i + 1].get());
            return;
        }
}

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
    lv.ResetLevel();
    _totalCubeCount = 0;

    eng::Node* tmpl = CubeTemplate.Get();
    if (!tmpl && lv.CubeCount() > 0) eng::Log::Error("GameCore: CubeTemplate is missing.");
    for (int x = 0; x < d.x; ++x)
        for (int y = 0; y < d.y; ++y)
            for (int z = 0; z < d.z; ++z) {
                const int index = Util::GetIndex(d, x, y, z);
                cubes[size_t(index)] = {};
                if (!lv.Places[size_t(index)] || !tmpl) continue;
                eng::Node* clone = world()->Instantiate(tmpl, cubesRoot.Get());
                if (!clone) continue;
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

    if (lv.Type == LT::Endless) {
        const bool hard = lv.Difficulty == LD::Hard;
        _spawnCubeInitialCounts = hard ? 5 : 0;
        _spawnCubePauseSeconds = hard ? 3.0f : 2.5f;
        _spawnCubePauseDecay = 0.99f;
        _spawnCubePauseTicket = _spawnCubeInitialCubePauseSeconds;
    }

    _notifyCubesChanged(cubes, CurrentLevel);

    if (eng::Node* b = Boundary.Get()) b->localScale = glm::vec3(0.0f);
    if (eng::Node* bc = BoundaryForCollision.Get())
        bc->localScale = glm::vec3(float(d.x), float(d.y), float(d.z)) * 0.98f;
    if (eng::Node* root = ObjectsRoot.Get()) root->localRotation = eng::math::Euler(0, 55, 45);

    _notifyLevelStart();

    if (LevelPrepState() != LevelPrepStateEnum::Instruction) LevelStartAnimation();
}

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

void GameCore::_DestroyGame() {
    flippedCubes = {};
    AllowFlip = true;
    ++_startAnimationTicket;
    if (eng::Node* root = cubesRoot.Get()) world()->Destroy(root);
    cubesRoot = {};
    cubes.clear();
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
    if (IsTutorial() && TutorialState() == TS::Spawning) TutorialState(TS::Begin);
}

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

void GameCore::_WinPlay() {
    _GotoPlayed();
    _PlayOneShot(ApplauseAudio);
    _notifyLevelFinish(true, CurrentLevel, GetElapsedSeconds());
}

void GameCore::_PlayOneShot(const std::shared_ptr<eng::AudioClip>& clip) {
    if (!clip) return;
    eng::AudioSource* source = node() ? node()->GetComponent<eng::AudioSource>() : nullptr;
    if (!source)
        if (eng::Node* cam = _CameraNode()) source = cam->GetComponent<eng::AudioSource>();
    if (source) source->PlayOneShot(clip);
}

// ---------------------------------------------------------------------------------------
// Frame update

void GameCore::Update() {
    if (eng::Node* b = Boundary.Get())
        if (auto* r = b->GetComponent<eng::MeshRenderer>())
            r->SetEnabled(GameState == GS::Playing || GameState == GS::Paused ||
                          GameState == GS::Failed);

    if (GameState != GS::Playing || LevelPrepState() != LevelPrepStateEnum::Done) {
        PlayingLevelShouldHoldOnTimingAndInput = true;
        return;
    }
    if (!CurrentLevel) return;
    Level& lv = *CurrentLevel;
    const float dt = world()->DeltaTime();
    const bool endless = lv.Type == LT::Endless;

    // Initial arrivals share the counter with the regular tick, so while they last the
    // wait runs down at twice the frame time.
    if (endless && !PlayingLevelShouldHoldOnTimingAndInput && _spawnCubeInitialCounts >= 1) {
        _spawnCubePauseTicket -= dt;
        if (_spawnCubePauseTicket <= 0 && _spawnCube()) {
            --_spawnCubeInitialCounts;
            _spawnCubePauseTicket = _spawnCubeInitialCubePauseSeconds;
        }
    }
    if (PlayingLevelShouldHoldOnTimingAndInput) return;

    lv.SecondsLeft -= dt;
    if (lv.SecondsLeft <= 0 && !endless) {
        _GotoFailed();
        LevelFinishedEvent.Invoke();
        return;
    }

    flipInput();

    if (endless && GameState == GS::Playing && CurrentLevel == &lv) {
        _spawnCubePauseTicket -= dt;
        if (_spawnCubePauseTicket <= 0) {
            if (_spawnCube()) {
                _spawnCubePauseSeconds *= _spawnCubePauseDecay;
                _spawnCubePauseTicket = _spawnCubePauseSeconds;
            } else {
                _DestroyGame();
                _WinPlay();
            }
        }
    }
}

const char* ToString(GameCore::GameStateEnum s) {
    switch (s) {
        case GS::Main:
            return "Main";
        case GS::Adventures:
            return "Adventures";
        case GS::Playing:
            return "Playing";
        case GS::Paused:
            return "Paused";
        case GS::Played:
            return "Played";
        case GS::Failed:
            return "Failed";
        case GS::AndroidQuitQuestion:
            return "AndroidQuitQuestion";
        case GS::Languages:
            return "Languages";
        case GS::MoreInfo:
            return "MoreInfo";
    }
    return "?";
}

const char* ToString(GameCore::LevelPrepStateEnum s) {
    return s == GameCore::LevelPrepStateEnum::Instruction ? "Instruction" : "Done";
}

const char* ToString(GameCore::TutorialStateEnum s) {
    switch (s) {
        case TS::NotTutorial:
            return "NotTutorial";
        case TS::Spawning:
            return "Spawning";
        case TS::Begin:
            return "Begin";
        case TS::FirstCubeFlipped:
            return "FirstCubeFlipped";
        case TS::FirstLineMatched:
            return "FirstLineMatched";
        case TS::WaitingForSecondLineFlipped:
            return "WaitingForSecondLineFlipped";
        case TS::DisplayingWontMatchingMessage:
            return "DisplayingWontMatchingMessage";
        case TS::WaitingFirstLeftRotation:
            return "WaitingFirstLeftRotation";
        case TS::WaitingAnotherMatchAfterRotation:
            return "WaitingAnotherMatchAfterRotation";
        case TS::FreePlay:
            return "FreePlay";
    }
    return "?";
}
