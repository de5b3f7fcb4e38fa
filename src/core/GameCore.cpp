// The game controller: construction, its properties and game-state operations, the frame
// update that counts a play's time down, and the names of its states. The level table is in
// GameCoreLevels.cpp, starting and tearing down a play in GameCoreStart.cpp, and the play's
// mechanics (taps, pairs, gravity, endless arrivals) in GameCorePlay.cpp.
#include "core/GameCore.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Platform.h"
#include "services/QorHaptics.h"

using GS = GameCore::GameStateEnum;
using TS = GameCore::TutorialStateEnum;
using LT = Level::TypeEnum;

GameCore::GameCore() {
    _InitLevels();
}

// A copy (a cloned controller) takes the scene settings but builds its own level table and
// starts with no play: the table's levels and the play's grid and counters belong to the
// original. (Its events, like every copied event, start without listeners.)
GameCore::GameCore(const GameCore& other)
    : ComponentOf(other),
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
    // Members absent from the list above keep their header defaults, so CurrentLevel is null and
    // does not point into the original's table. A new scene setting has to be added to that list,
    // or clones lose it.
    _InitLevels();
}

void GameCore::Awake() {
    if (eng::World* w = world()) w->SetTargetFrameRate(60);
    // Room for the largest block (4 x 4 x 4): a level start then fills the list in place.
    cubes.reserve(64);
}

// ---------------------------------------------------------------------------------------
// Properties

void GameCore::LevelPrepState(LevelPrepStateEnum value) {
    const LevelPrepStateEnum old = _levelPrepState;
    _levelPrepState = value;
    // The value is stored before the event, so a listener that reads the property already sees the
    // new one. The other two state machines keep the same order.
    if (old != value) LevelPrepStateChanged.Invoke(old, value);
}

// Outside a tutorial level this hides whatever _tutorialState still holds from an earlier play.
GameCore::TutorialStateEnum GameCore::TutorialState() const {
    return IsTutorial() ? _tutorialState : TS::NotTutorial;
}

// Compares and stores the raw field, not what the getter returns, so the event can report a state
// that the getter masks when the level is no tutorial.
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
    // Time played, provided the countdown began at OneStarSeconds: with 30 at the start and 12
    // left it gives 18. An endless level may run below zero, and 1000 with -5 left gives 1005.
    return float(CurrentLevel->OneStarSeconds) - CurrentLevel->SecondsLeft;
}

int GameCore::CubeCountInGrid() const {
    int n = 0;
    // Entries emptied by a match and nodes already marked destroyed both count as free places.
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
    // From another state the call is ignored, and Difficulty keeps its value too.
    if (GameState != GS::Main) return;
    Difficulty = difficulty;
    _GotoStateInternal(GS::Adventures);
}

void GameCore::BackToAdventures(Level::DifficultyEnum difficulty) {
    // The play is torn down first and Difficulty set before the event, so listeners to the change
    // find the old play gone and the new difficulty in place.
    _DestroyGame();
    Difficulty = difficulty;
    _GotoStateInternal(GS::Adventures);
    if (eng::Node* cam = _CameraNode()) cam->SetPosition(glm::vec3(1, 10, -10));
}

void GameCore::BackToMain() {
    _DestroyGame();
    _GotoStateInternal(GS::Main);
}

// Pausing and resuming each act from one state alone, so a late pause or resume cannot turn a
// failed or finished play back into a running one.
void GameCore::GotoPausedIfItsPlaying() {
    if (GameState == GS::Playing) _GotoStateInternal(GS::Paused);
}

void GameCore::ResumeFromPaused() {
    if (GameState == GS::Paused) _GotoStateInternal(GS::Playing);
}

// Unlike ResumeFromPaused this works from any state, Failed included. A win held back in
// cubeFlippedSequence goes through once the state is Playing again.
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
    QorHaptics::Play(eng::HapticPattern::Fail);
}

// Announces a change without making it: GameState is left as it is.
void GameCore::notifyGameStateChange(GameStateEnum oldState, GameStateEnum newState) {
    if (oldState != newState) GameStateChanged.Invoke(oldState, newState);
}

eng::Node* GameCore::_CameraNode() const {
    // Falls back to the current world while this component has none; the result is null when there
    // is no world or no tagged node.
    eng::World* w = world() ? world() : eng::World::Current();
    return w ? w->FindWithTag("MainCamera") : nullptr;
}

void GameCore::_PlayOneShot(const std::shared_ptr<eng::AudioClip>& clip) {
    if (!clip) return;
    // A source on the controller's own node comes first, then one on the camera; with neither, the
    // clip is skipped silently.
    eng::AudioSource* source = node() ? node()->GetComponent<eng::AudioSource>() : nullptr;
    if (!source)
        if (eng::Node* cam = _CameraNode()) source = cam->GetComponent<eng::AudioSource>();
    if (source) source->PlayOneShot(clip);
}

// ---------------------------------------------------------------------------------------
// Frame update

void GameCore::Update() {
    // Runs before the early returns below, so the boundary is also hidden in the frames when no
    // play is going on, such as on the Played screen.
    if (eng::Node* b = Boundary.Get())
        if (auto* r = b->GetComponent<eng::MeshRenderer>())
            r->SetEnabled(GameState == GS::Playing || GameState == GS::Paused ||
                          GameState == GS::Failed);

    if (GameState != GS::Playing || LevelPrepState() != LevelPrepStateEnum::Done) {
        // Update raises this flag but does not lower it, so going back to Playing does not restart
        // the countdown by itself; the flag has to be cleared as well.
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
        // A failed arrival keeps both the count and the expired wait, so it is tried again in the
        // next frame.
        if (_spawnCubePauseTicket <= 0 && _spawnCube()) {
            --_spawnCubeInitialCounts;
            _spawnCubePauseTicket = _spawnCubeInitialCubePauseSeconds;
        }
    }
    if (PlayingLevelShouldHoldOnTimingAndInput) return;

    lv.SecondsLeft -= dt;
    // Failing comes before the finish event, so its listeners already see Failed. The return keeps
    // a tap in this same frame from turning a cube after time has run out.
    if (lv.SecondsLeft <= 0 && !endless) {
        _GotoFailed();
        LevelFinishedEvent.Invoke();
        return;
    }

    flipInput();

    // Checked again because the tap just read can set off listeners that leave Playing or change
    // the level.
    if (endless && GameState == GS::Playing && CurrentLevel == &lv) {
        _spawnCubePauseTicket -= dt;
        if (_spawnCubePauseTicket <= 0) {
            if (_spawnCube()) {
                // The wait shrinks by one percent per regular arrival: 3.0, then 2.97, then 2.9403
                // seconds. It shrinks only when a cube was really placed.
                _spawnCubePauseSeconds *= _spawnCubePauseDecay;
                _spawnCubePauseTicket = _spawnCubePauseSeconds;
            } else {
                // _spawnCube returns false when the outer shell has no free place, so a full block
                // ends an endless play, and that end counts as a win.
                _DestroyGame();
                _WinPlay();
            }
        }
    }
}

const char* ToString(GameCore::GameStateEnum s) {
    // There is no default case, so compilers that check enum switches can point out a state added
    // without a name. The "?" below is for values outside the enum.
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
    // Any value other than Instruction reads as "Done".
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
