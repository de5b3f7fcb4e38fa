// Taps in the game's own scene, with its cube look and clips: a tap goes to the cube whose
// place is under the finger, also while a neighbour plays its turn-over clip, which turns
// and swells the neighbour's node over the cube behind it for a moment.
#include "SeededPlay.h"

namespace {

using puzzletest::SeededPlay;

TEST(PickingInTheGameScene, ATurningNeighbourNeverTakesATapMeantForTheCubeBehindIt) {
    SeededPlay play;
    play.Start(14, 0);  // 3 x 3 x 3

    // The top cube nearest the camera is turned; the one right behind it is tapped at its
    // centre in each frame of the clip (and the frame after), in a fresh play each time.
    for (int frame = 0; frame < 21; ++frame) {
        play.core->StartLevel();
        play.driver().RunFrames(150);
        ASSERT_FALSE(play.core->PlayingLevelShouldHoldOnTimingAndInput);
        Cube* front = play.CubeAt(0, 2, 0);
        Cube* behind = play.CubeAt(0, 2, 1);
        ASSERT_TRUE(front && behind);
        play.driver().Tap(play.ScreenOf(front));
        ASSERT_TRUE(front->Flipped());
        play.driver().RunFrames(frame);
        const glm::vec2 p = play.ScreenOf(behind);
        play.driver().QueuePress(p);
        play.driver().QueueRelease(p);
        play.driver().RunFrames(1);
        EXPECT_TRUE(behind->Flipped()) << "tapped " << frame << " frames after the turn began";
    }
}

}  // namespace
