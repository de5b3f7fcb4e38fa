// Pure text and layout rules of the screens: clock texts, times in words, shared messages,
// the safe-area margins and the centring of rows.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Level.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/QorUI.h"
#include "ui/UIColorIndicators.h"
#include "ui/UIMenu.h"
#include "ui/UITimeText.h"

namespace {

// Minutes are not carried into hours, so 5400 seconds read "90:00". Seconds are padded to two
// digits and minutes are not: 65 gives "1:05", and 754 is 12 * 60 + 34, hence "12:34".
TEST(ClockText, WholeSecondsAsMinutesAndSeconds) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0:00"},  {9, "0:09"},    {10, "0:10"},   {60, "1:00"},
                 {65, "1:05"}, {754, "12:34"}, {5400, "90:00"}};
    for (const auto& c : cases) EXPECT_EQ(UIMenu::_ConvertElapsed(c.seconds), c.text) << c.seconds;
}

// Rounding up has to come before the split into minutes and seconds: 59.5 becomes 60 and then
// "1:00", where splitting first could show "0:60". Negative and NaN input read "0:00". The huge
// value is held at a ceiling: "33333333:20" is 33333333 * 60 + 20 = 2000000000 seconds, which
// still fits a 32-bit int.
TEST(ClockText, CountdownRoundsAPartialSecondUp) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{4.2f, "0:05"},
                 {0.01f, "0:01"},
                 {59.5f, "1:00"},
                 {60.2f, "1:01"},
                 {29.2f, "0:30"},
                 {0.0f, "0:00"},
                 {-0.5f, "0:00"},
                 {-1.0f, "0:00"},
                 {-75.0f, "0:00"},
                 // Whole seconds show as themselves (single-precision addition of 0.9999999
                 // used to carry them to the next second from 2 on).
                 {1.0f, "0:01"},
                 {2.0f, "0:02"},
                 {30.0f, "0:30"},
                 {60.0f, "1:00"},
                 {3599.0f, "59:59"},
                 // The smallest step above a whole second is a partial second.
                 {std::nextafter(30.0f, 31.0f), "0:31"},
                 {std::nextafter(30.0f, 29.0f), "0:30"},
                 {1.0e12f, "33333333:20"},
                 {std::nanf(""), "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(UITimeText::_ConvertTime(c.seconds), c.text) << c.seconds;
}

// In English a lone second is spelled out as "one second", but after minutes it is "1 second", and
// zero takes the plural. A part that is zero is dropped once there are minutes, so 120 gives "2
// minutes". Hours are not formed: 3601 stays "60 minutes and 1 second". In Chinese the closing 钟
// or 鐘 comes once, at the end, so 75 has none after its minutes.
TEST(TimeInWords, ThreeLanguages) {
    const struct {
        QorLanguage language;
        int seconds;
        const char* text;
    } cases[] = {
        {QorLanguage::English, 0, "0 seconds"},
        {QorLanguage::English, 1, "one second"},
        {QorLanguage::English, 59, "59 seconds"},
        {QorLanguage::English, 60, "1 minute"},
        {QorLanguage::English, 61, "1 minute and 1 second"},
        {QorLanguage::English, 75, "1 minute and 15 seconds"},
        {QorLanguage::English, 120, "2 minutes"},
        {QorLanguage::English, 185, "3 minutes and 5 seconds"},
        {QorLanguage::English, 3601, "60 minutes and 1 second"},
        {QorLanguage(7), 61, "1 minute and 1 second"},  // unknown values read as English
        {QorLanguage::ChineseSimplified, 1, "1秒钟"},
        {QorLanguage::ChineseSimplified, 45, "45秒钟"},
        {QorLanguage::ChineseSimplified, 60, "1分钟"},
        {QorLanguage::ChineseSimplified, 61, "1分1秒钟"},
        {QorLanguage::ChineseSimplified, 75, "1分15秒钟"},
        {QorLanguage::ChineseTraditional, 45, "45秒鐘"},
        {QorLanguage::ChineseTraditional, 120, "2分鐘"},
        {QorLanguage::ChineseTraditional, 75, "1分15秒鐘"},
    };
    // The language is printed as a number, so a failure in the row with the out-of-range value 7
    // can still be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(UIMenu::_ConvertElapsedToHumanReadable(c.language, c.seconds), c.text)
            << int(c.language) << " " << c.seconds;
}

// Only the type, difficulty and display index vary between the share messages; the other
// constructor arguments are fixed filler for these cases.
Level MakeLevel(Level::TypeEnum type, Level::DifficultyEnum difficulty, int displayIndex) {
    return Level(false, 0, displayIndex, QorInt3{2, 2, 2}, 2, type, difficulty, 30, 18, 6);
}

// The time is worded as in the TimeInWords cases, so a change there changes these texts too.
// Endless levels have their own sentence, about lasting rather than finishing, and it leaves out
// the level number. The Chinese sentences name neither difficulty nor number, whatever the level
// holds.
TEST(ShareMessage, EveryLanguageAndKind) {
    using T = Level::TypeEnum;
    using D = Level::DifficultyEnum;
    const struct {
        QorLanguage language;
        T type;
        D difficulty;
        int displayIndex;
        int seconds;
        const char* typeTranslation;
        const char* text;
    } cases[] = {
        {QorLanguage::English, T::Gravity, D::Hard, 3, 75, "Gravity",
         "I scored 1 minute and 15 seconds at Hard Gravity Level 3 in #Zindle!"},
        {QorLanguage::English, T::ThreeD, D::Normal, 2, 1, "3D",
         "I scored one second at Normal 3D Level 2 in #Zindle!"},
        {QorLanguage::English, T::Space, D::Normal, 4, 40, "",
         "I scored 40 seconds at Normal Space Level 4 in #Zindle!"},
        {QorLanguage::English, T::Endless, D::Hard, 1, 120, "",
         "I sticked 2 minutes at the Hard Endless Level in #Zindle!"},
        {QorLanguage::ChineseSimplified, T::Gravity, D::Hard, 3, 75, "重力",
         "我在 #星格星格 游戏中的『重力』关卡花了1分15秒钟过关! #Zindle"},
        {QorLanguage::ChineseSimplified, T::Endless, D::Normal, 1, 45, "",
         "我在 #星格星格 游戏中的『无尽』关卡坚持了45秒钟! #Zindle"},
        {QorLanguage::ChineseTraditional, T::Space, D::Normal, 1, 60, "空間",
         "我在 #星格星格 遊戲中的『空間』關卡花了1分鐘過關! #Zindle"},
        {QorLanguage::ChineseTraditional, T::Endless, D::Hard, 1, 61, "",
         "我在 #星格星格 遊戲中的『無盡』關卡堅持了1分1秒鐘! #Zindle"},
    };
    for (const auto& c : cases) {
        const Level level = MakeLevel(c.type, c.difficulty, c.displayIndex);
        EXPECT_EQ(UIMenu::ShareMessage(c.language, level, c.seconds, c.typeTranslation), c.text);
    }
}

// Position i is (i - (count - 1) / 2) * spacing, with a fractional half: four buttons start at
// -1.5 * 180 = -270, five at -2 * 180 = -360 with the middle one on 0. Integer division would
// shift even rows off centre.
TEST(BottomRow, CentredWithTheSceneSpacing) {
    EXPECT_EQ(UIMenu::BottomRowPositions(4, 180.0f), (std::vector<float>{-270, -90, 90, 270}));
    EXPECT_EQ(UIMenu::BottomRowPositions(5, 180.0f), (std::vector<float>{-360, -180, 0, 180, 360}));
    EXPECT_EQ(UIMenu::BottomRowPositions(1, 180.0f), (std::vector<float>{0}));
}

// Up to four colours stay in one row. From five on the first row takes half, rounded up, so five
// split as 3 + 2 and seven as 4 + 3.
TEST(ColorRows, FirstRowTakesUpToFour) {
    const int firstRow[] = {0, 1, 2, 3, 4, 3, 3, 4, 4};
    for (int n = 0; n <= 8; ++n) EXPECT_EQ(UIColorIndicators::FirstRowCount(n), firstRow[n]) << n;
}

// ---- safe area ----

const glm::vec2 R{1080.0f, 1920.0f};

// The arguments after the reference resolution are the screen size, the safe area's x, y, width
// and height, and the banner height, all in pixels.
TEST(SafeArea, FullScreenWithoutBannerChangesNothing) {
    const auto m = QorUI::ComputeMargins(R, {1080, 1920}, 0, 0, 1080, 1920, 0);
    EXPECT_EQ(m.referenceResolution, R);
    EXPECT_EQ(m.offsetMin, glm::vec2(0));
    EXPECT_EQ(m.offsetMax, glm::vec2(0));
}

// The banner's offset is 168 * 1920 / 2560 = 126 units, scaled by the original reference height
// and not the enlarged one. The reference height grows by 2560 / 2392, to about 2054.9, while the
// width keeps its value.
TEST(SafeArea, BannerTakesTheBottomOnly) {
    const float W = 1440, H = 2560, b = 168;
    const auto m = QorUI::ComputeMargins(R, {W, H}, 0, 0, W, H, b);
    EXPECT_FLOAT_EQ(m.referenceResolution.x, R.x);
    EXPECT_FLOAT_EQ(m.referenceResolution.y, R.y * H / (H - b));
    EXPECT_FLOAT_EQ(m.offsetMin.x, 0);
    EXPECT_FLOAT_EQ(m.offsetMin.y, b * R.y / H);
    EXPECT_FLOAT_EQ(m.offsetMax.x, 0);
    EXPECT_FLOAT_EQ(m.offsetMax.y, 0);
}

TEST(SafeArea, NotchAndHomeIndicatorMarginsInReferenceUnits) {
    // A safe area 100 px below the top and 60 px above the bottom (reported from the
    // bottom edge), 20 px in from each side, plus a 90 px banner.
    const float W = 1080, H = 1920;
    // The screen equals the reference here, so both scales are 1 and the margins come out as the
    // pixel counts: (20, 150) at the lower left and (-20, -100) at the upper right, negative
    // because that corner moves inward. The top's 100 is what remains of 1920 after the 60 below
    // and the 1760 of height.
    const auto m = QorUI::ComputeMargins(R, {W, H}, 20, 60, W - 40, H - 160, 90);
    const float sx = R.x / W, sy = R.y / H;
    EXPECT_FLOAT_EQ(m.offsetMin.x, 20 * sx);
    EXPECT_FLOAT_EQ(m.offsetMin.y, (60 + 90) * sy);
    EXPECT_FLOAT_EQ(m.offsetMax.x, -20 * sx);
    EXPECT_FLOAT_EQ(m.offsetMax.y, -100 * sy);
    EXPECT_FLOAT_EQ(m.referenceResolution.x, R.x * W / (W - 40));
    EXPECT_FLOAT_EQ(m.referenceResolution.y, R.y * H / (H - 160 - 90));
}

// Plain subtraction would leave 1920 - 5000 = -3080 pixels and a negative reference height. The
// test asks only for a finite, positive result, not for a particular value.
TEST(SafeArea, BannerTallerThanTheScreenStaysFinite) {
    const auto m = QorUI::ComputeMargins(R, {1080, 1920}, 0, 0, 1080, 1920, 5000);
    EXPECT_TRUE(std::isfinite(m.referenceResolution.y));
    EXPECT_GT(m.referenceResolution.y, 0);
}

TEST(SafeArea, AppliesToEverySafeAreaNodeAndDoesNotCompound) {
    eng::World world;
    world.MakeCurrent();
    // Screen size and safe area are set through static calls, so both are put in a known state
    // before the margins are computed.
    eng::Screen::SetSize(1080, 1920);
    eng::Screen::ResetSafeArea();
    eng::Node* root = world.CreateNode("Canvas");
    auto* scaler = root->AddComponent<eng::CanvasScaler>();
    scaler->referenceResolution = R;
    // Anchors at the parent's corners with no size delta make the rect fill its parent with zero
    // offsets, so a non-zero offset later comes from RestrictToSafeArea.
    auto stretched = [&](eng::Node* parent, const char* name) {
        eng::Node* n = world.CreateNode(name, parent);
        auto* r = n->AddComponent<eng::RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        return r;
    };
    auto* outer = stretched(root, "SafeArea");
    auto* other = stretched(outer->node(), "Panel");
    auto* inner = stretched(other->node(), "SafeArea");  // below a node of another name

    // The second call must give the same result as the first. That holds only if the margins start
    // from the R passed in: starting from the scaler's enlarged height of 2048 would enlarge it
    // again.
    QorUI::RestrictToSafeArea(R, scaler, root, 120);
    QorUI::RestrictToSafeArea(R, scaler, root, 120);
    // The nested node gets the full 120 units as well, though its ancestor already has them.
    for (auto* r : {outer, inner}) {
        EXPECT_FLOAT_EQ(r->offsetMin().y, 120 * R.y / 1920);
        EXPECT_FLOAT_EQ(r->offsetMax().y, 0);
    }
    EXPECT_EQ(other->offsetMin(), glm::vec2(0));
    EXPECT_FLOAT_EQ(scaler->referenceResolution.y, R.y * 1920 / (1920 - 120));

    // Without a banner the values must be written back and not merely skipped, or the earlier
    // margin would remain.
    QorUI::RestrictToSafeArea(R, scaler, root, 0);  // the banner went away
    EXPECT_EQ(scaler->referenceResolution, R);
    EXPECT_EQ(outer->offsetMin(), glm::vec2(0));
}

}  // namespace
