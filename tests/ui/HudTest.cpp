// The heads-up display during a play: the time bar with its star markers, the clock and the
// colour panel.
#include "MenuFixture.h"
#include "core/Cube.h"
#include "engine/render/Material.h"

namespace uitest {
namespace {

class Hud : public MenuFixture {
  protected:
    eng::RectTransform* Child(const char* name) {
        return Find(name)->GetComponent<eng::RectTransform>();
    }
};

// Checks that the white part of the time bar fills `share` of it to within half a pixel of
// the screen, and ends on the edge between two pixels.
void ExpectWhiteEndsNear(eng::RectTransform* bar, eng::RectTransform* white, float share) {
    ASSERT_TRUE(bar->Resolved());
    const eng::Rect& r = bar->ResolvedRect();
    const float left = (bar->ResolvedToScreen() * glm::vec3(r.x, r.y, 1.0f)).x;
    const float width = (bar->ResolvedToScreen() * glm::vec3(r.x + r.width, r.y, 1.0f)).x - left;
    ASSERT_GT(width, 10.0f);
    const float end = left + white->anchorMax.x * width;
    EXPECT_NEAR(white->anchorMax.x, share, 0.5f / width + 1e-6f);
    EXPECT_NEAR(end, std::round(end), 1e-3f) << "the end on a pixel's edge";
}

TEST_F(Hud, TimebarFillsAndItsMarkersGoAtTheirLimits) {
    // Level 1: 30 seconds in all, two stars up to 18 taken, three up to 6.
    core->StartLevel(core->Levels[1].get());
    Level* level = core->CurrentLevel;
    EXPECT_FLOAT_EQ(Child("Whitebar")->anchorMax.x, 0.0f);
    EXPECT_FLOAT_EQ(Child("3Stars")->anchorMin.x, 0.2f);
    EXPECT_FLOAT_EQ(Child("3Stars")->anchorMax.x, 0.2f);
    EXPECT_FLOAT_EQ(Child("2Stars")->anchorMin.x, 0.6f);
    EXPECT_TRUE(Find("3Stars")->ActiveSelf());
    EXPECT_TRUE(Find("2Stars")->ActiveSelf());
    Seconds(2.5f);

    const struct {
        float left;
        bool three, two;
    } cases[] = {
        {24.01f, true, true}, {24.0f, false, true}, {12.01f, false, true}, {12.0f, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        level->SecondsLeft = c.left;
        core->GotoPausedIfItsPlaying();  // freeze the clock, then redraw as on resume
        core->ResumeFromPaused();
        ExpectWhiteEndsNear(Child("Timebar"), Child("Whitebar"), 1.0f - c.left / 30.0f);
        EXPECT_EQ(Find("3Stars")->ActiveSelf(), c.three);
        EXPECT_EQ(Find("2Stars")->ActiveSelf(), c.two);
    }
    // Time given back (a recovery) moves the white part back to the left.
    level->SecondsLeft = 20.0f;
    core->GotoPausedIfItsPlaying();
    core->ResumeFromPaused();
    ExpectWhiteEndsNear(Child("Timebar"), Child("Whitebar"), 1.0f / 3.0f);

    // Within a third of a pixel either side of a pixel's edge the bar's end stands on that
    // edge: the frames while the time crosses a pixel show nothing new.
    eng::RectTransform* bar = Child("Timebar");
    const eng::Rect& r = bar->ResolvedRect();
    const float left = (bar->ResolvedToScreen() * glm::vec3(r.x, r.y, 1.0f)).x;
    const float width = (bar->ResolvedToScreen() * glm::vec3(r.x + r.width, r.y, 1.0f)).x - left;
    const float edge = std::round(left + width / 3.0f);
    std::vector<float> ends;
    for (float off : {-0.3f, 0.0f, 0.3f}) {
        level->SecondsLeft = 30.0f * (1.0f - (edge + off - left) / width);
        core->GotoPausedIfItsPlaying();
        core->ResumeFromPaused();
        ends.push_back(left + Child("Whitebar")->anchorMax.x * width);
    }
    EXPECT_NEAR(ends[0], edge, 1e-3f);
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(ends[1], ends[2]);
}

TEST_F(Hud, ClockCountsDownAndEndlessCountsUp) {
    core->StartLevel(core->Levels[1].get());
    Frames(1);
    EXPECT_EQ(Text("TimeText"), "0:30");  // 30 whole seconds left show as themselves
    core->CurrentLevel->SecondsLeft = 29.5f;
    Frames(1);
    EXPECT_EQ(Text("TimeText"), "0:30");
    core->StartLevel(core->Levels[12].get());
    core->CurrentLevel->SecondsLeft = float(core->CurrentLevel->OneStarSeconds) - 61.5f;
    Frames(1);
    EXPECT_EQ(Text("TimeText"), "1:02");
}

// Builds a level of n colours with one cube of colour c in place c, and raises the panel's
// event with a grid that holds those cubes.
class ColorPanel : public Hud {
  protected:
    void Show(int colors) {
        level =
            std::make_unique<Level>(false, 1, 1, QorInt3{4, 2, 1}, colors, Level::TypeEnum::ThreeD,
                                    Level::DifficultyEnum::Normal, 30, 18, 6);
        level->ColorIndexes.assign(8, -1);
        // Colours appear in the block in reverse order, to show the panel lists them by first
        // appearance.
        for (int c = 0; c < colors; ++c) level->ColorIndexes[size_t(c)] = colors - 1 - c;
        grid.assign(8, {});
        for (int c = 0; c < colors; ++c) {
            eng::Node* n = world->CreateNode("TestCube" + std::to_string(c));
            auto* cube = n->AddComponent<Cube>();
            cube->SetColorIndex(colors - 1 - c, core->CubeFlippedMaterials);
            grid[size_t(c)] = n->ref();
        }
        core->CubesChanged.Invoke(grid, level.get());
    }
    std::string Columns(const char* row) {
        std::string s;
        for (int c = 1; c <= 4; ++c)
            s += Find(row)->Find("Col" + std::to_string(c))->ActiveSelf() ? "1" : "0";
        return s;
    }
    float ColumnX(const char* row, int c) {
        return Find(row)
            ->Find("Col" + std::to_string(c))
            ->GetComponent<eng::RectTransform>()
            ->anchoredPosition.x;
    }
    std::unique_ptr<Level> level;
    GameCore::CubeGrid grid;
};

TEST_F(ColorPanel, RowsForOneFourFiveAndEightColours) {
    const struct {
        int colors;
        const char* row1;
        bool row2Shown;
        const char* row2;
        float firstX;
    } cases[] = {
        {1, "1000", false, "", 0.0f},
        {4, "1111", false, "", -150.0f},
        {5, "1110", true, "1100", -100.0f},
        {8, "1111", true, "1111", -150.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colors);
        Show(c.colors);
        EXPECT_EQ(Columns("Row1"), c.row1);
        EXPECT_EQ(Find("Row2")->ActiveSelf(), c.row2Shown);
        if (c.row2Shown) {
            EXPECT_EQ(Columns("Row2"), c.row2);
        }
        EXPECT_FLOAT_EQ(ColumnX("Row1", 1), c.firstX);
        auto* row1 = Child("Row1");
        EXPECT_FLOAT_EQ(row1->anchoredPosition.y, c.row2Shown ? 0.0f : -0.5f * row1->sizeDelta.y);
    }
    Show(5);
    EXPECT_FLOAT_EQ(ColumnX("Row2", 1), -50.0f);
    EXPECT_FLOAT_EQ(ColumnX("Row2", 2), 50.0f);
}

TEST_F(ColorPanel, SwatchesInOrderOfFirstAppearanceWithTheirCounts) {
    Show(3);
    // Place 0 holds colour 2, so the first swatch is colour 2's.
    auto swatch = [&](int c) {
        return Find("Row1")
            ->Find("Col" + std::to_string(c) + "/Color")
            ->GetComponent<eng::Image>()
            ->color;
    };
    auto count = [&](int c) {
        return Find("Row1")
            ->Find("Col" + std::to_string(c) + "/Count")
            ->GetComponent<eng::Label>()
            ->text;
    };
    EXPECT_EQ(swatch(1), core->CubeFlippedMaterials[2]->color);
    EXPECT_EQ(swatch(3), core->CubeFlippedMaterials[0]->color);
    EXPECT_EQ(count(1), "1");
    // The last cube of a colour gone: its swatch stays, counting 0.
    grid[0] = {};
    core->CubesChanged.Invoke(grid, level.get());
    EXPECT_EQ(Columns("Row1"), "1110");
    EXPECT_EQ(count(1), "0");
    EXPECT_EQ(count(2), "1");
}

TEST_F(Hud, PanelCountsTheCubesOfARealPlay) {
    core->StartLevel(core->Levels[3].get());  // 2 x 2 x 2 in four colours
    int total = 0;
    for (int c = 1; c <= 4; ++c) {
        eng::Node* column = Find("Row1")->Find("Col" + std::to_string(c));
        ASSERT_TRUE(column->ActiveSelf());
        const int n = std::stoi(column->Find("Count")->GetComponent<eng::Label>()->text);
        EXPECT_EQ(n % 2, 0);
        total += n;
    }
    EXPECT_EQ(total, core->CubeCountInGrid());
}

}  // namespace
}  // namespace uitest
