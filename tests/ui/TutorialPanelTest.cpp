// The tutorial's message box in every state that shows it, in both orientations: its lines
// and its Next button lie inside it, the pause button clear of it, and while the tap hint
// points at a cube a caption says what to do.
#include "MenuFixture.h"

namespace uitest {

using TS = GameCore::TutorialStateEnum;

class TutorialPanel : public MenuFixture {
  protected:
    eng::Rect RectOf(const std::string& name) const {
        return Find(name)->GetComponent<eng::RectTransform>()->ScreenRect();
    }
    static bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
};

TEST_F(TutorialPanel, LinesAndNextInsideTheBoxAndThePauseButtonClearOfIt) {
    for (auto size : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
        eng::Screen::SetSize(size.x, size.y);
        StartFromList(0);
        ASSERT_TRUE(core->IsTutorial());
        for (TS state : {TS::FirstLineMatched, TS::WaitingForSecondLineFlipped,
                         TS::DisplayingWontMatchingMessage, TS::WaitingFirstLeftRotation,
                         TS::WaitingAnotherMatchAfterRotation, TS::FreePlay}) {
            SCOPED_TRACE(std::to_string(size.x) + " state " + std::to_string(int(state)));
            core->TutorialState(state);
            Frames(2);
            const eng::Rect box = RectOf("TutorialDetailInstruction");
            int shown = 0;
            for (const char* part : {"TopTitle", "BottomTitle", "Next"}) {
                if (!Find(part)->ActiveInHierarchy()) continue;
                ++shown;
                EXPECT_TRUE(Inside(RectOf(part), box)) << part;
            }
            EXPECT_GT(shown, 0);
            EXPECT_FALSE(RectOf("PlayingMenuPauseButton").Overlaps(box));
            // A single line fills the box's text band: no empty half above it.
            if (shown == 1) {
                const eng::Rect line =
                    RectOf(Find("TopTitle")->ActiveSelf() ? "TopTitle" : "BottomTitle");
                EXPECT_GT(line.height, 0.5f * box.height);
            }
        }
        core->BackToAdventures(core->Difficulty);
        Settle();
    }
}

TEST_F(TutorialPanel, TheTapHintComesWithWords) {
    StartFromList(0);
    ASSERT_EQ(core->TutorialState(), TS::Begin);
    Frames(1);
    EXPECT_TRUE(Find("TutorialTapCaption")->ActiveInHierarchy());
    auto* label = Find("TutorialTapCaption")->Find("Text")->GetComponent<eng::Label>();
    EXPECT_EQ(label->text, "Tap the cube to turn it over");
    EXPECT_FALSE(RectOf("PlayingMenuPauseButton").Overlaps(RectOf("TutorialTapCaption")));
    core->TutorialState(TS::FirstCubeFlipped);
    Frames(2);
    EXPECT_EQ(label->text, "Now tap the cube beside it");
    core->TutorialState(TS::FirstLineMatched);
    Frames(2);
    EXPECT_FALSE(Find("TutorialTapCaption")->ActiveInHierarchy());
}

}  // namespace uitest
