#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Level.h"
#include "core/QorInt3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Sequence.h"
#include "engine/system/Math.h"

namespace eng {
class AudioClip;
class Material;
class Node;
}  // namespace eng

class Cube;

// The one controller of play: the level table, the level being played, the grid of cube
// nodes, and three state machines (game, level preparation, tutorial). The screens drive it
// through the public operations and follow it through the events; events fire only when a
// value really changes, listeners in registration order.
class GameCore : public eng::ComponentOf<GameCore> {
  public:
    enum class GameStateEnum {
        Main = 0,
        Adventures = 1,
        Playing = 2,
        Paused = 3,
        Played = 4,
        Failed = 5,
        AndroidQuitQuestion = 6,
        Languages = 7,
        MoreInfo = 8,
    };
    enum class LevelPrepStateEnum { Instruction = 0, Done = 1 };
    enum class TutorialStateEnum {
        NotTutorial = 0,
        Spawning = 1,
        Begin = 2,
        FirstCubeFlipped = 3,
        FirstLineMatched = 4,
        WaitingForSecondLineFlipped = 5,
        DisplayingWontMatchingMessage = 6,
        WaitingFirstLeftRotation = 7,
        WaitingAnotherMatchAfterRotation = 8,
        FreePlay = 9,
    };

    using CubeGrid = std::vector<eng::Ref<eng::Node>>;

    // ---- tuning ----
    float U_CubeSpawn_MoveTime = 0.5f;
    static constexpr float U_LevelStart_AnimationTime = 1.4f;
    static constexpr float U_LevelStart_AnimationDelay = 0.4f;
    static constexpr float CUBE_BOUNDARY_SCALE = 0.86f;

    // ---- events ----
    eng::Event<> OnLevelStart;
    eng::Event<GameStateEnum, GameStateEnum> GameStateChanged;
    eng::Event<LevelPrepStateEnum, LevelPrepStateEnum> LevelPrepStateChanged;
    eng::Event<TutorialStateEnum, TutorialStateEnum> TutorialStateChanged;
    eng::Event<const CubeGrid&, Level*> CubesChanged;
    eng::Event<> LevelFinishedEvent;
    // A play is being torn down (a new start, a restart, leaving it, the end of an endless
    // play); what drives the block drops what it was doing, before the block is turned back.
    eng::Event<> PlayTornDown;

    // ---- state ----
    GameStateEnum GameState = GameStateEnum::Main;
    Level::DifficultyEnum Difficulty = Level::DifficultyEnum::Normal;

    // ---- scene content ----
    int Mask = -1;  // layers a tap may hit
    std::vector<std::shared_ptr<eng::Material>> CubeFlippedMaterials;
    eng::Ref<eng::Node> CubeTemplate;
    eng::Ref<eng::Node> RotateCenter;
    eng::Ref<eng::Node> Boundary;
    eng::Ref<eng::Node> BoundaryForCollision;
    eng::Ref<eng::Node> ReferenceTransform;
    eng::Ref<eng::Node> ObjectsRoot;
    std::shared_ptr<eng::AudioClip> MatchedAudio;
    std::shared_ptr<eng::AudioClip> ApplauseAudio;
    std::vector<std::shared_ptr<eng::AudioClip>> ColoredAudios;

    // ---- play ----
    bool AllowFlip = true;
    std::array<eng::Ref<Cube>, 2> flippedCubes;
    CubeGrid cubes;
    eng::Ref<eng::Node> cubesRoot;
    std::vector<std::unique_ptr<Level>> Levels;
    std::array<int, 4> LevelCounts{0, 13, 26, 26};
    Level* CurrentLevel = nullptr;

    // While set the countdown stops, taps are not read and endless cubes do not arrive.
    bool PlayingLevelShouldHoldOnTimingAndInput = false;

    glm::vec3 mouseDown{0.0f};
    glm::vec3 mousePosition{0.0f};
    bool mouseDownDuringPlaying = false;

    GameCore();
    GameCore(const GameCore& other);

    void Awake() override;
    void Update() override;

    // ---- properties and queries ----
    LevelPrepStateEnum LevelPrepState() const { return _levelPrepState; }
    void LevelPrepState(LevelPrepStateEnum value);
    TutorialStateEnum TutorialState() const;
    void TutorialState(TutorialStateEnum value);
    bool IsTutorial() const;
    float GetElapsedSeconds() const;
    int TotalCubeCount() const { return _totalCubeCount; }
    int CubeCountInGrid() const;

    // ---- state operations ----
    void GotoAdventures(Level::DifficultyEnum difficulty);
    void BackToAdventures(Level::DifficultyEnum difficulty);
    void BackToMain();
    void GotoPausedIfItsPlaying();
    void ResumeFromPaused();
    void GotoPlaying();
    void GotoMoreInfo();
    void BackFromMoreInfo();
    void GotoLanguages();
    void BackFromLanguages();
    void ShowAndroidQuitQuestion();
    void CancelAndroidQuit();
    void ConfirmAndroidQuit();
    void GotoState(GameStateEnum state);
    void notifyGameStateChange(GameStateEnum oldState, GameStateEnum newState);

    // ---- play operations ----
    // Starts a play of the level; with none, plays the current level again.
    void StartLevel(Level* level = nullptr);
    void StartNextLevel();
    void LevelStartAnimation();
    void RotationChangedDelegate(const glm::quat& toQuatInWorld, bool isRotationStart);
    // Turns the cube as a tap on it would (keyboard and controller play): only while taps
    // are read, and under the same rules, the tutorial's included.
    void TapCube(Cube* cube);

    // Builds one ordinary table entry and returns the next index, so the table chains.
    int initNormalLevel(int arrayIndex, int displayIndex, int x, int y, int z, int colorsCount,
                        Level::TypeEnum aType, Level::DifficultyEnum difficulty, int oneStarSeconds,
                        int twoStarSeconds, int threeStarSeconds,
                        const std::string& cubesString = {},
                        const std::string& cubeCountsPerFaceString = {});

    // Grid coordinates of the tutorial's fixed colour layout.
    static int TutorialColorAt(int x, int y, int z);
    // The one place whose cube a tap turns in that tutorial state, where the tutorial takes
    // a single scripted cube (its first two taps); none in the other states.
    static std::optional<QorInt3> TutorialTapPlace(TutorialStateEnum state);
    // Resting local position of a cube at (x, y, z): unit spacing centred on the root.
    static glm::vec3 _cubePositionAt(const QorInt3& dimension, int x, int y, int z);
    // The grid direction pointing to world down when the block has that orientation:
    // 0 -y, 1 +y, 2 -x, 3 +x, 4 -z, 5 +z.
    static int DownwardDirection(const glm::quat& orientation);

    // The camera's world position for a level (the camera looks at the block from there).
    static glm::vec3 CameraPositionFor(const QorInt3& dimension);

    // Arrival pacing, read by tests and the driver.
    float SpawnCubePauseSeconds() const { return _spawnCubePauseSeconds; }
    float SpawnCubePauseTicket() const { return _spawnCubePauseTicket; }
    int SpawnCubeInitialCounts() const { return _spawnCubeInitialCounts; }

  private:
    void _InitLevels();
    void _GotoStateInternal(GameStateEnum state);
    void _GotoPlayed();
    void _GotoFailed();
    void _DestroyGame();
    void _notifyLevelFinish(bool isWin, Level* level, float elapsedSeconds);
    void _notifyLevelStart();
    void _notifyCubesChanged(const CubeGrid& grid, Level* level);
    void _LevelStartAnimationDone(int ticket);
    void _WinPlay();

    void flipInput();
    void _FlipTapped(Cube* cube);
    void cubeFlipped(Cube* cube);
    eng::Sequence cubeFlippedSequence(eng::Ref<Cube> cube);
    bool _SlotsHold(const eng::Ref<Cube>& first, const eng::Ref<Cube>& second) const;
    void _RemoveFromGrid(Cube* cube);

    void _CheckGravity(const glm::quat& quat);
    template <class IndexUpdator>
    void _MoveCube(const QorInt3& dimension, int oldIndex, int x, int y, int z,
                   IndexUpdator indexUpdator);

    bool _spawnCube();
    void _SetupCubeClone(eng::Node* clone, int colorIndex);

    void _PlayOneShot(const std::shared_ptr<eng::AudioClip>& clip);
    eng::Node* _CameraNode() const;

    LevelPrepStateEnum _levelPrepState = LevelPrepStateEnum::Done;
    TutorialStateEnum _tutorialState = TutorialStateEnum::NotTutorial;
    int _totalCubeCount = 0;
    float _spawnCubePauseSeconds = 3.0f;
    float _spawnCubePauseDecay = 0.99f;
    float _spawnCubePauseTicket = 3.0f;
    float _spawnCubeInitialCubePauseSeconds = 0.3f;
    int _spawnCubeInitialCounts = 0;
    // Identifies the latest start animation: a restart during the fly-in must not let the
    // earlier one release the hold flag before the new one has finished.
    int _startAnimationTicket = 0;
};

const char* ToString(GameCore::GameStateEnum s);
const char* ToString(GameCore::LevelPrepStateEnum s);
const char* ToString(GameCore::TutorialStateEnum s);
