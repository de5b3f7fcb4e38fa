// What a play shows beyond the rules: a timed-out block dims (and brightens again when a
// recovery resumes the play), and with colour symbols on the colour panel's swatches carry
// the symbols the cubes of their colours show.
#include <algorithm>

#include "MenuFixture.h"
#include "core/Cube.h"
#include "engine/render/MeshRenderer.h"
#include "locale/PlayerSettings.h"
#include "ui/UIBlockDim.h"
#include "ui/UIColorIndicators.h"
#include "ui/UICubeSymbol.h"

namespace uitest {

class PlayFeedback : public MenuFixture {
  protected:
    // The shade of every cube's renderers (and its symbol's), which must all agree.
    float Shade() {
        float shade = -1;
        for (const auto& ref : core->cubes) {
            eng::Node* n = ref.Get();
            if (!n) continue;
            Walk(n, [&](eng::Node* part) {
                for (auto* r : part->GetComponents<eng::MeshRenderer>()) {
                    if (shade < 0) shade = r->tint.r;
                    EXPECT_FLOAT_EQ(r->tint.r, shade) << part->name;
                    EXPECT_FLOAT_EQ(r->tint.g, shade);
                    EXPECT_FLOAT_EQ(r->tint.a, 1.0f);
                }
            });
        }
        return shade;
    }
    void TimeOut() {
        core->CurrentLevel->SecondsLeft = 0.01f;
        Frames(2);
        ASSERT_EQ(core->GameState, GS::Failed);
    }
};

TEST_F(PlayFeedback, ATimeOutDimsTheBlockAndARecoveryBrightensIt) {
    StartFromList(1);
    auto* dim = world->FindComponent<UIBlockDim>(true);
    ASSERT_NE(dim, nullptr);
    EXPECT_FLOAT_EQ(Shade(), 1.0f);

    TimeOut();
    const float early = Shade();
    EXPECT_LT(early, 1.0f);
    EXPECT_GT(early, dim->DimTo) << "it darkens over a moment, not at once";
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Shade(), dim->DimTo);
    EXPECT_EQ(core->cubes.size(), 8u);

    // The recovery's video resumes the play: the block comes back to its colours.
    video->nextResult = ShowResult::Finished;
    ASSERT_TRUE(Click("FailedMenuRecoverButtonPressed"));
    Frames(2);
    ASSERT_EQ(core->GameState, GS::Playing);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Shade(), 1.0f);

    // A new play starts bright, not from where the last one's block was.
    Settle();
    TimeOut();
    Seconds(0.4f);
    eng::Node* oldRoot = core->cubesRoot.Get();
    ASSERT_TRUE(Click("FailedMenuTryAgainButtonPressed"));
    for (int i = 0; i < 120 && core->cubesRoot.Get() == oldRoot; ++i) Frames(1);
    ASSERT_NE(core->cubesRoot.Get(), oldRoot);
    EXPECT_FLOAT_EQ(Shade(), 1.0f);

    // With reduced motion it dims at once.
    PlayerSettings::Set(PlayerSettings::Name::ReducedMotion, true);
    Seconds(2.5f);
    TimeOut();
    EXPECT_FLOAT_EQ(Shade(), dim->DimTo);
}

TEST_F(PlayFeedback, TheColourPanelCarriesTheCubesSymbolsWhileTheyAreOn) {
    StartFromList(7);  // five colours: two rows
    auto* panel = world->FindComponent<UIColorIndicators>(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->SymbolSprites.size(), 9u);
    // The symbols shown on the swatches, in the panel's order; empty where none shows.
    auto shown = [&] {
        std::vector<std::pair<const eng::Sprite*, glm::vec4>> out;
        Walk(panel->node(), [&](eng::Node* n) {
            if (n->name != "Symbol" || !n->Parent() || n->Parent()->name != "Color") return;
            if (!n->Parent()->Parent()->ActiveInHierarchy()) return;  // an unused column
            auto* image = n->GetComponent<eng::Image>();
            out.push_back({n->ActiveInHierarchy() ? image->sprite.get() : nullptr, image->color});
        });
        return out;
    };
    const auto off = shown();
    ASSERT_EQ(off.size(), 5u);
    for (const auto& s : off) EXPECT_EQ(s.first, nullptr);

    PlayerSettings::Set(PlayerSettings::Name::Symbols, true);
    Frames(1);
    const auto on = shown();
    ASSERT_EQ(on.size(), 5u);
    // Each swatch's symbol is that of the colour its swatch shows, in the cubes' ink.
    std::vector<int> order;
    for (int c : core->CurrentLevel->ColorIndexes)
        if (c >= 0 && std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    ASSERT_EQ(order.size(), 5u);
    for (size_t j = 0; j < on.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(on[j].first, panel->SymbolSprites[size_t(order[j])].get());
        const glm::vec4 colour = core->CubeFlippedMaterials[size_t(order[j])]->color;
        EXPECT_EQ(on[j].second, UICubeSymbol::DarkInkOn(colour) ? panel->DarkInk : panel->LightInk);
    }
    EXPECT_NE(on[0].first, on[1].first);

    // Off again, and on for a level started while on.
    PlayerSettings::Set(PlayerSettings::Name::Symbols, false);
    Frames(1);
    for (const auto& s : shown()) EXPECT_EQ(s.first, nullptr);
    PlayerSettings::Set(PlayerSettings::Name::Symbols, true);
    StartFromList(1);
    const auto next = shown();
    ASSERT_EQ(next.size(), 2u);
    for (const auto& s : next) EXPECT_NE(s.first, nullptr);
}

}  // namespace uitest
