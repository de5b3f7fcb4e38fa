// The block framed to the screen, as the window and the page show it: for the smallest and
// the largest blocks, in portrait and landscape, the block's picture takes about three
// quarters of the screen's width (portrait) or height (landscape), stays clear of the clock,
// the title, the pause button, the colour panel and the banner, sits in the middle of what
// the player sees between them, and a tap on a cube's picture turns that cube. The
// tutorial's block is framed too, below or beside its messages, with its tap hint over the
// cube it asks for. The driver's own runs keep the authored view.
#include <algorithm>
#include <string>

#include "SeededPlay.h"
#include "services/BannerAds.h"

namespace {

using puzzletest::Describe;
using puzzletest::SeededPlay;
using TS = GameCore::TutorialStateEnum;

struct Case {
    int level;
    int width, height;
    // Whether the block can take three quarters: a block two wide and three tall is framed
    // as the cube of its longest side, which a turn can bring to the front; a window much
    // wider than a phone keeps a banner's height off the block's room.
    bool fills = true;
};

std::ostream& operator<<(std::ostream& o, const Case& c) {
    return o << "level " << c.level << " at " << c.width << "x" << c.height;
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The share of the screen the block takes, across in portrait and up in landscape, and
// whether it lies on the screen above the banner.
void ExpectFramed(SeededPlay& play, const Case& c, const eng::Rect& block) {
    const bool landscape = c.width > c.height;
    const float fill = landscape ? block.height / float(c.height) : block.width / float(c.width);
    if (c.fills) {
        EXPECT_GE(fill, 0.65f);
    }
    EXPECT_LE(fill, 0.85f);
    const float bannerTop = play.driver().World().FindComponent<BannerAds>(true)->HeightInPixels();
    EXPECT_GT(bannerTop, 0.0f);
    EXPECT_GE(block.xMin(), 0.0f);
    EXPECT_LE(block.xMax(), float(c.width));
    EXPECT_GE(block.yMin(), bannerTop) << "block at " << Describe(block);
    EXPECT_LE(block.yMax(), float(c.height));
    // In landscape nothing of the HUD is above or below the block: it is as far below the
    // top as it is above the banner.
    if (landscape) {
        EXPECT_NEAR(block.yMin() - bannerTop, float(c.height) - block.yMax(), 0.02f * c.height)
            << "block at " << Describe(block) << ", banner's top at " << bannerTop;
    }
}

// A tap on the middle of a cube's picture turns that cube.
void ExpectTapTurns(SeededPlay& play, Cube* cube) {
    ASSERT_NE(cube, nullptr);
    ASSERT_FALSE(cube->Flipped());
    play.driver().Tap(play.ScreenOf(cube));
    EXPECT_TRUE(cube->Flipped());
}

class BlockFraming : public ::testing::TestWithParam<Case> {};

TEST_P(BlockFraming, FillsThreeQuartersOfTheScreenClearOfTheHud) {
    const Case c = GetParam();
    SeededPlay play({c.width, c.height, true});
    play.Start(c.level);
    ASSERT_FALSE(play.core->PlayingLevelShouldHoldOnTimingAndInput);

    const eng::Rect block = play.BlockPicture();
    ExpectFramed(play, c, block);

    const std::string screen = "SafeArea/ConnectedMenus/PlayingMenu/";
    std::vector<std::string> hud = {"PlayingMenuLevelNameText", "PlayingMenuTimeInfo/TimeText",
                                    "PlayingMenuTimeInfo/Timebar", "PlayingMenuPauseButton"};
    for (const char* row : {"Row1", "Row2"})
        for (int col = 1; col <= 4; ++col)
            for (const char* part : {"Color", "Count"})
                hud.push_back("PlayingMenuColorIndicators/" + std::string(row) + "/Col" +
                              std::to_string(col) + "/" + part);
    int checked = 0;
    for (const std::string& path : hud) {
        eng::Node* n = play.Find(screen + path);
        ASSERT_NE(n, nullptr) << path;
        if (!n->ActiveInHierarchy()) continue;
        const eng::Rect r = play.RectOf(screen + path);
        EXPECT_FALSE(Overlap(block, r))
            << path << " at " << Describe(r) << "; block at " << Describe(block);
        ++checked;
    }
    EXPECT_GE(checked, 8);

    // A cube facing the camera.
    Cube* front = nullptr;
    float nearest = 1e9f;
    for (const auto& ref : play.core->cubes)
        if (eng::Node* n = ref.Get()) {
            const float depth = play.camera().WorldToScreenPoint(n->Position()).z;
            if (depth < nearest) nearest = depth, front = n->GetComponent<Cube>();
        }
    ExpectTapTurns(play, front);
}

// 2 x 2 x 2 (Normal level 2) and 4 x 4 x 4 (Normal level 10) on a phone's screen either
// way up, the tall 2 x 3 x 3 (Normal level 8), a taller phone and a wide window.
INSTANTIATE_TEST_SUITE_P(SmallestAndLargest, BlockFraming,
                         ::testing::Values(Case{1, 540, 960}, Case{1, 960, 540}, Case{9, 540, 960},
                                           Case{9, 960, 540}, Case{7, 540, 960, false},
                                           Case{7, 960, 540}, Case{9, 1080, 2340},
                                           Case{1, 2340, 1080, false}));

class TutorialFraming : public ::testing::TestWithParam<Case> {};

// The tutorial's block takes as much of the screen as a level's, clear of its messages at
// their tallest and of the pause button; its hint lies over the cube each of the first two
// steps asks for, and a tap there turns that cube and moves the tutorial on.
TEST_P(TutorialFraming, TheBlockIsFramedClearOfTheMessagesAndTheHintIsOnItsCube) {
    const Case c = GetParam();
    SeededPlay play({c.width, c.height, true});
    play.Start(0);
    ASSERT_EQ(play.core->TutorialState(), TS::Begin);

    const eng::Rect block = play.BlockPicture();
    ExpectFramed(play, c, block);
    EXPECT_FALSE(Overlap(block, play.RectOf("SafeArea/ConnectedMenus/PlayingMenu/"
                                            "PlayingMenuPauseButton")));
    EXPECT_FALSE(Overlap(block, play.RectOf("SafeArea/TutorialMenu/TutorialTapCaption")));

    const struct {
        int x, y, z;
        TS after;
    } steps[] = {{0, 1, 0, TS::FirstCubeFlipped}, {1, 1, 0, TS::FirstLineMatched}};
    for (const auto& step : steps) {
        SCOPED_TRACE("cube " + std::to_string(step.x) + " " + std::to_string(step.y) + " " +
                     std::to_string(step.z));
        Cube* cube = play.CubeAt(step.x, step.y, step.z);
        ASSERT_NE(cube, nullptr);
        const eng::Rect hint = play.RectOf("SafeArea/TutorialMenu/TutorialTapInstruction");
        // The hint's rings are the middle of its picture; the cube's face under them is
        // about the inner half of its picture.
        const eng::Rect face = play.Picture({cube->node()});
        const glm::vec2 rings = hint.center();
        EXPECT_LT(glm::abs(rings.x - face.center().x), 0.25f * face.width)
            << "hint at " << Describe(hint) << ", cube at " << Describe(face);
        EXPECT_LT(glm::abs(rings.y - face.center().y), 0.25f * face.height)
            << "hint at " << Describe(hint) << ", cube at " << Describe(face);
        // The hint is drawn about as large as the cube.
        EXPECT_GT(hint.height, 0.4f * face.height);
        EXPECT_LT(hint.height, 1.2f * face.height);

        play.driver().Tap(rings);
        EXPECT_TRUE(cube->Flipped());
        EXPECT_EQ(play.core->TutorialState(), step.after);
        play.driver().RunFrames(2);
    }

    // The messages at their tallest, two lines, stay clear of the block.
    play.core->TutorialState(TS::FreePlay);
    play.driver().RunFrames(2);
    const eng::Rect box = play.RectOf("SafeArea/TutorialMenu/TutorialDetailInstruction");
    ASSERT_TRUE(play.Find("SafeArea/TutorialMenu/TutorialDetailInstruction")->ActiveInHierarchy());
    EXPECT_FALSE(Overlap(play.BlockPicture(), box))
        << "messages at " << Describe(box) << "; block at " << Describe(play.BlockPicture());
}

INSTANTIATE_TEST_SUITE_P(PhoneAndWindow, TutorialFraming,
                         ::testing::Values(Case{0, 540, 960}, Case{0, 960, 540},
                                           Case{0, 1080, 2340}, Case{0, 1600, 900}));

TEST(BlockFramingOff, TheDriverKeepsTheAuthoredView) {
    for (int level : {0, 1}) {
        SeededPlay play;
        play.Start(level, 100);
        EXPECT_FLOAT_EQ(play.camera().fieldOfView, 50.0f) << "level " << level;
        EXPECT_EQ(play.camera().lensShift, glm::vec2(0.0f)) << "level " << level;
    }
}

}  // namespace
