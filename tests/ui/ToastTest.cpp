// The on-screen notice: in the player's language, over every screen, never in the way of a
// press, gone after its time; a once-only notice is not repeated.
#include "MenuFixture.h"
#include "ui/UIToast.h"

namespace uitest {

class ToastTest : public MenuFixture {
  protected:
    UIToast* Toast() const { return world->FindComponent<UIToast>(); }
    bool Showing() const { return Toast() && Toast()->IsShowing(); }
};

TEST_F(ToastTest, ShowsTheTranslationWithItsArgumentThenFades) {
    ASSERT_NE(Toast(), nullptr);
    EXPECT_FALSE(Showing());
    ASSERT_TRUE(UIToast::Show("share_copied", "~/x/tmp.png"));
    Frames(1);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Text("ToastText"), "Copied to clipboard\nPicture saved as ~/x/tmp.png");

    QorSettings::SetLanguage(QorLanguage::ChineseTraditional);
    Frames(1);
    EXPECT_EQ(Text("ToastText"), "已複製到剪貼簿\n圖片已儲存：~/x/tmp.png");

    // Fully visible for its time, then fading, then gone.
    auto* label = Find("ToastText")->GetComponent<eng::Label>();
    Seconds(Toast()->ShowSeconds - 0.2f);
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    Seconds(0.2f + Toast()->FadeSeconds * 0.5f);
    EXPECT_GT(label->color.a, 0.2f);
    EXPECT_LT(label->color.a, 0.8f);
    Seconds(Toast()->FadeSeconds);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Toast()->CurrentId(), "");
}

TEST_F(ToastTest, ANewNoticeReplacesTheOneShownAndStartsItsTimeAgain) {
    UIToast::Show("share_copied", "a");
    Seconds(Toast()->ShowSeconds - 0.5f);
    UIToast::Show("share_failed");
    Seconds(1.0f);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Toast()->CurrentId(), "share_failed");
    EXPECT_EQ(Text("ToastText"), "Could not share: the picture could not be saved");
}

TEST_F(ToastTest, OnceOnlyNoticesAreNotRepeated) {
    EXPECT_TRUE(UIToast::ShowOnce("share_failed"));
    Seconds(5.0f);
    EXPECT_FALSE(Showing());
    UIToast::ShowOnce("share_failed");
    Frames(1);
    EXPECT_FALSE(Showing());
    UIToast::Show("share_failed");  // an ordinary notice still shows
    Frames(1);
    EXPECT_TRUE(Showing());
}

TEST_F(ToastTest, DoesNotTakeAPressMeantForTheButtonUnderIt) {
    // A notice moved over the main menu's Normal button.
    UIToast::Show("share_failed");
    Find("Toast")->GetComponent<eng::RectTransform>()->anchoredPosition = {0.0f, 1020.0f};
    Frames(1);
    auto* normal = Bound("MainMenuLevelButtonPressed", "Normal");
    ASSERT_TRUE(Find("Toast")->GetComponent<eng::RectTransform>()->ContainsScreenPoint(
        normal->node()->GetComponent<eng::RectTransform>()->ScreenRect().center()));
    EXPECT_TRUE(Click("MainMenuLevelButtonPressed", "Normal"));
}

TEST(ToastWithoutScene, ShowingWithoutANoticeComponentDoesNothing) {
    eng::World world;
    world.MakeCurrent();
    EXPECT_FALSE(UIToast::Show("share_failed"));
    EXPECT_FALSE(UIToast::ShowOnce("share_failed"));
}

}  // namespace uitest
