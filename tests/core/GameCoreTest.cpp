/*
 * Drives the game core through its calls on a simulated world and checks state changes, level
 * set-up, the clock and stored progress. CoreFixture supplies the core, the world and an event
 * log, which the tests read as text such as "game Main->Adventures". Step runs one frame and
 * Seconds a span of game time, so a check right after a call sees its immediate effect and a check
 * after Seconds sees what the frames did. While PlayingLevelShouldHoldOnTimingAndInput is set the
 * countdown stands still, even in the Playing state.
 */
#include "CoreFixture.h"

namespace coretest {
namespace {

using GS = GameCore::GameStateEnum;
using TS = GameCore::TutorialStateEnum;
using PS = GameCore::LevelPrepStateEnum;

using GameCoreStates = CoreFixture;

TEST_F(GameCoreStates, StateOperationsRaiseOnlyRealChangesAndKeepTheirGuards) {
    EXPECT_EQ(world->TargetFrameRate(), 60);
    core->GotoPausedIfItsPlaying();  // not playing: nothing
    core->ResumeFromPaused();        // not paused: nothing
    core->BackToMain();              // already Main: no event
    EXPECT_EQ(Count("game Main->Main"), 0);
    core->GotoAdventures(Level::DifficultyEnum::Hard);
    EXPECT_EQ(core->Difficulty, Level::DifficultyEnum::Hard);
    core->GotoAdventures(Level::DifficultyEnum::Normal);  // only from Main
    EXPECT_EQ(core->Difficulty, Level::DifficultyEnum::Hard);
    core->GotoState(GS::Adventures);
    core->notifyGameStateChange(GS::Paused, GS::Paused);
    core->notifyGameStateChange(GS::Main, GS::MoreInfo);  // raises without changing the state
    EXPECT_EQ(core->GameState, GS::Adventures);
    core->GotoLanguages();
    core->BackFromLanguages();
    core->GotoMoreInfo();
    core->BackFromMoreInfo();
    core->ShowAndroidQuitQuestion();
    core->CancelAndroidQuit();
    std::vector<std::string> got;
    for (auto& e : events)
        if (e.what.rfind("game ", 0) == 0) got.push_back(e.what);
    // Equal old and new states raise nothing, so GotoState(Adventures) and the Paused, Paused
    // notification leave no trace in this list. The first Main to MoreInfo entry comes from the
    // direct notification alone, which is why the next entry still starts from Adventures. Leaving
    // Languages goes to Main, not back to Adventures.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "game Main->Adventures", "game Main->MoreInfo", "game Adventures->Languages",
                       "game Languages->Main", "game Main->MoreInfo", "game MoreInfo->Main",
                       "game Main->AndroidQuitQuestion", "game AndroidQuitQuestion->Main"}));
    core->ConfirmAndroidQuit();
    EXPECT_TRUE(eng::Platform::QuitRequested());
}

TEST_F(GameCoreStates, TheFrameShowsOnlyWhileAPlayIsOnScreen) {
    Play(1);
    auto* frame = core->Boundary->GetComponent<eng::MeshRenderer>();
    for (int s = 0; s <= 8; ++s) {
        const auto state = GS(s);
        core->GotoState(state);
        Step();
        const bool shown = state == GS::Playing || state == GS::Paused || state == GS::Failed;
        EXPECT_EQ(frame->Enabled(), shown) << ToString(state);
    }
}

TEST_F(GameCoreStates, StartPlacesTheCameraByTheLargestSide) {
    struct Case {
        int level;
        glm::vec3 camera;
    };
    // The expected z is -(2 * largest side + 2): level 1 is 2 x 2 x 2 and gives -6, level 8 is 4 x
    // 4 x 4 and gives -10. Level 7 is 2 x 3 x 3 and gives -8, so its smaller x side does not
    // count.
    for (const Case& c : {Case{1, {1, 10, -6}}, Case{7, {1, 10, -8}}, Case{25, {1, 10, -8}},
                          Case{8, {1, 10, -10}}, Case{23, {1, 10, -10}}}) {
        core->StartLevel(core->Levels[size_t(c.level)].get());
        EXPECT_EQ(eng::Camera::Main()->node()->Position(), c.camera) << "level " << c.level;
    }
    core->BackToAdventures(Level::DifficultyEnum::Normal);
    EXPECT_EQ(eng::Camera::Main()->node()->Position(), glm::vec3(1, 10, -10));
    EXPECT_EQ(core->GameState, GS::Adventures);
}

TEST_F(GameCoreStates, StartBuildsTheGridTiltsTheBlockAndHoldsPlay) {
    int starts = 0;
    // The handler runs inside StartLevel and sees the values of that moment. The collision box
    // already has its full size, 0.98 * 3 = 2.94, while the visible frame is still at zero and
    // grows during the fly-in.
    core->OnLevelStart.Add([&] {
        ++starts;
        // Raised after the grid and the frame are set up, before the fly-in.
        EXPECT_EQ(core->CubeCountInGrid(), 26);
        EXPECT_EQ(core->Boundary->localScale, glm::vec3(0));
        EXPECT_EQ(core->BoundaryForCollision->localScale, glm::vec3(0.98f * 3));
    });
    core->StartLevel(core->Levels[14].get());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(core->GameState, GS::Playing);
    EXPECT_EQ(core->TotalCubeCount(), 26);
    EXPECT_TRUE(core->PlayingLevelShouldHoldOnTimingAndInput);
    EXPECT_LT(eng::math::Angle(core->ObjectsRoot->localRotation, eng::math::Euler(0, 55, 45)),
              0.01f);
    EXPECT_EQ(core->cubes[13].Get(), nullptr);  // the centre of a shell
    Cube* c = CubeAt(2, 1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Index, QorInt3(2, 1, 0));
    EXPECT_EQ(c->node()->localScale, glm::vec3(0));
    EXPECT_EQ(c->FlippedMaterial(), core->CubeFlippedMaterials[size_t(c->ColorIndex())]);
    // In a 3 x 3 x 3 block (2, 1, 0) is place 2 + 3 * 1 + 9 * 0 = 5, and the deal must use the
    // same numbering as the grid.
    EXPECT_EQ(c->ColorIndex(),
              core->CurrentLevel->ColorIndexes[size_t(Util::GetIndex({3, 3, 3}, 2, 1, 0))]);
    EXPECT_EQ(Count("cubes 26"), 1);

    // The fly-in ends after 1.4 s: frame at 0.86 of the block, block straight, cubes home.
    const float secondsBefore = core->CurrentLevel->SecondsLeft;
    Seconds(1.0);
    EXPECT_TRUE(core->PlayingLevelShouldHoldOnTimingAndInput);
    EXPECT_FLOAT_EQ(core->CurrentLevel->SecondsLeft, secondsBefore);  // no countdown yet
    Seconds(0.5);
    EXPECT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
    Seconds(0.5);
    EXPECT_LT(glm::distance(core->Boundary->localScale, glm::vec3(3 * 0.86f)), 1e-4f);
    EXPECT_LT(eng::math::Angle(core->ObjectsRoot->localRotation, eng::math::Identity()), 0.01f);
    // The home position is the index less the block's centre: (2, 1, 0) - (1, 1, 1) = (1, 0, -1).
    EXPECT_LT(glm::distance(c->node()->localPosition, glm::vec3(1, 0, -1)), 1e-4f);
    EXPECT_LT(core->CurrentLevel->SecondsLeft, secondsBefore);
}

TEST_F(GameCoreStates, StartAnimationSpreadsTheCubeDelays) {
    core->StartLevel(core->Levels[1].get());
    std::vector<float> moveDelays, scaleDelays;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) {
                auto tweens = CubeAt(x, y, z)->node()->GetComponents<QorTween>();
                ASSERT_EQ(tweens.size(), 2u);
                moveDelays.push_back(tweens[0]->Params.delay);
                scaleDelays.push_back(tweens[1]->Params.delay);
                EXPECT_FLOAT_EQ(tweens[0]->Params.duration, 1.4f);
            }
    for (size_t n = 0; n < 8; ++n) {
        // The loops above push z fastest, so n = 4x + 2y + z: cube (1, 0, 1) has n = 5 and a delay
        // of 0.25 s. Moving and scaling share the delay, so each cube grows while it flies.
        EXPECT_NEAR(moveDelays[n], 0.05f * float(n), 1e-6f);
        EXPECT_NEAR(scaleDelays[n], 0.05f * float(n), 1e-6f);
    }
}

TEST_F(GameCoreStates, RestartDealsAgainAndTutorialSpawningIsRaisedOnce) {
    core->StartLevel(core->Levels[15].get());
    const std::vector<int> first = core->CurrentLevel->ColorIndexes;
    // The accessor reports NotTutorial for this level although the raw state has moved on. Later
    // starts find the raw state already at Spawning, so the event count stays at 1 through the
    // second start and the restart.
    EXPECT_EQ(Count("tutorial NotTutorial->Spawning"), 1);
    EXPECT_EQ(core->TutorialState(), TS::NotTutorial);  // the raw state is Spawning
    Play(15);                                           // a second start of the same level
    core->CurrentLevel->SecondsLeft = 3;
    core->CurrentLevel->HasUsedTheRecoverOption = true;
    core->StartLevel();  // restart
    EXPECT_EQ(Count("tutorial NotTutorial->Spawning"), 1);
    EXPECT_EQ(core->CurrentLevel, core->Levels[15].get());
    EXPECT_FLOAT_EQ(core->CurrentLevel->SecondsLeft, 48);
    EXPECT_FALSE(core->CurrentLevel->HasUsedTheRecoverOption);
    EXPECT_NE(core->CurrentLevel->ColorIndexes, first);
    EXPECT_EQ(core->CubeCountInGrid(), 26);
    Step();
    EXPECT_EQ(core->cubesRoot->ChildCount(), 26u);  // the old cubes are gone
}

TEST_F(GameCoreStates, InstructionLevelsWaitAndOthersResetTheStaleState) {
    core->StartLevel(core->Levels[4].get());
    EXPECT_EQ(core->LevelPrepState(), PS::Instruction);
    EXPECT_EQ(Count("prep Done->Instruction"), 1);
    Seconds(2.0);
    EXPECT_TRUE(core->PlayingLevelShouldHoldOnTimingAndInput);  // no fly-in without the panel
    EXPECT_FLOAT_EQ(core->CurrentLevel->SecondsLeft, 26.0f);
    EXPECT_EQ(CubeAt(0, 0, 0)->node()->localScale, glm::vec3(0));
    // Left while the panel is up; the next level does not wait for a panel it never shows.
    core->BackToAdventures(Level::DifficultyEnum::Normal);
    // Instruction is still the stored prep state here. StartLevel has to put it back to Done for a
    // level without a panel, or the hold would never clear.
    core->StartLevel(core->Levels[5].get());
    EXPECT_EQ(core->LevelPrepState(), PS::Done);
    EXPECT_EQ(Count("prep Instruction->Done"), 1);
    Seconds(1.5);
    EXPECT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
}

TEST_F(GameCoreStates, PauseFreezesTheClockUntilTheHoldIsCleared) {
    Play(2);
    const float before = core->CurrentLevel->SecondsLeft;
    core->GotoPausedIfItsPlaying();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(core->CurrentLevel->SecondsLeft, before);
    core->ResumeFromPaused();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(core->CurrentLevel->SecondsLeft, before);  // the pause screen still closes
    // The test clears the hold by hand in place of the pause screen. ResumeFromPaused brings back
    // the Playing state but leaves the hold set, so the clock needs both.
    core->PlayingLevelShouldHoldOnTimingAndInput = false;
    Seconds(1.0);
    EXPECT_NEAR(core->CurrentLevel->SecondsLeft, before - 1.0f, 0.02f);
}

TEST_F(GameCoreStates, TimeOutFailsThenFinishesAndKeepsTheCubes) {
    Play(1);
    Seconds(30.0);
    EXPECT_EQ(core->GameState, GS::Failed);
    // It failed in the first frame that took the clock to zero.
    EXPECT_LE(core->CurrentLevel->SecondsLeft, 0.0f);
    // The clock stops on failing, so it overshoots zero by less than the length of one frame.
    EXPECT_GT(core->CurrentLevel->SecondsLeft, -kFrame);
    // Failure comes first, then the finish; nothing else happened in between.
    size_t i = 0;
    while (events[i].what != "game Playing->Failed") ++i;
    EXPECT_EQ(events[i + 1].what, "finished");
    EXPECT_EQ(core->CubeCountInGrid(), 8);
    EXPECT_EQ(Count("finished"), 1);
    // Recovery: more seconds, back to play, and the clock runs again once the hold clears.
    core->CurrentLevel->SecondsLeft += float(core->CurrentLevel->RecoverSeconds());
    core->GotoState(GS::Playing);
    core->PlayingLevelShouldHoldOnTimingAndInput = false;
    Seconds(1.0);
    EXPECT_EQ(core->GameState, GS::Playing);
    EXPECT_LT(core->CurrentLevel->SecondsLeft, 10.0f);
}

TEST_F(GameCoreStates, WinsUnlockTheNextLevelAndTimeOutsDoNot) {
    struct Case {
        int level, unlocked;
    };
    // Level 11 unlocks 13, not 12, because 12 is the Normal Endless level and the win steps over
    // it to the first Hard level.
    for (const Case& c : {Case{1, 2}, Case{11, 13}, Case{13, 14}}) {
        eng::KeyValueStore::SetCurrent(nullptr);
        Play(c.level);
        WinByLastPair();
        EXPECT_EQ(core->GameState, GS::Played) << "level " << c.level;
        EXPECT_EQ(eng::KeyValueStore::Current().GetInt("Highest Level Enabled", -1), c.unlocked)
            << "level " << c.level;
    }
    // The Normal Endless level also opens the first Hard level when its block is full.
    eng::KeyValueStore::SetCurrent(nullptr);
    Play(12);
    // The block of 8 is full and noticed after about 19.4 s: 0.3 s, then eight waits of 2.5 *
    // 0.99^k s. Forty seconds leave ample room.
    Seconds(40);
    EXPECT_EQ(core->GameState, GS::Played);
    EXPECT_EQ(eng::KeyValueStore::Current().GetInt("Highest Level Enabled", -1), 13);
    // A time-out stores nothing.
    eng::KeyValueStore::SetCurrent(nullptr);
    Play(2);
    Seconds(31);
    EXPECT_EQ(core->GameState, GS::Failed);
    EXPECT_FALSE(eng::KeyValueStore::Current().HasKey("Highest Level Enabled"));
}

TEST_F(GameCoreStates, NextLevelFollowsTheTableAndStopsAtItsEnd) {
    core->StartLevel(core->Levels[12].get());
    core->StartNextLevel();
    EXPECT_EQ(core->CurrentLevel, core->Levels[13].get());
    core->StartLevel(core->Levels[25].get());
    core->StartNextLevel();
    EXPECT_EQ(core->CurrentLevel, core->Levels[25].get());
}

TEST_F(GameCoreStates, EndlessNeverFailsByTime) {
    Play(12);
    core->CurrentLevel->SecondsLeft = 0.05f;
    Seconds(1.0);
    EXPECT_EQ(core->GameState, GS::Playing);
    EXPECT_LT(core->CurrentLevel->SecondsLeft, 0.0f);
    // Elapsed time is counted from the 1000 s the level starts with, so about -0.95 s left means
    // 1000.95 s elapsed. A clock below zero is a normal state in Endless.
    EXPECT_GT(core->GetElapsedSeconds(), 1000.0f);
}

}  // namespace
}  // namespace coretest
