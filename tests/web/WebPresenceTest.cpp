#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Subscription.h"
#include "engine/system/Presence.h"
#include "platform/web/WebPresence.h"

namespace {

using platform::WebPresence;

// Makes the page look hidden or shown, as a locked phone or a background tab does, and
// fires the event the browser would fire with it ("visibilitychange", "pagehide",
// "pageshow", or "" for none).
// clang-format off
EM_JS(void, test_page_visibility, (int hidden, const char* event), {
    Object.defineProperty(document, "hidden", {configurable : true, get : () => !!hidden});
    Object.defineProperty(document, "visibilityState",
                          {configurable : true, get : () => hidden ? "hidden" : "visible"});
    const type = UTF8ToString(event);
    if (type === "visibilitychange") document.dispatchEvent(new Event(type));
    else if (type) window.dispatchEvent(new PageTransitionEvent(type, {persisted : true}));
});
// clang-format on

class WebPresenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_page_visibility(0, "");
        eng::Presence::SetAway(false);
        changes = eng::Presence::Changed.Subscribe([this](bool away) { seen.push_back(away); });
    }
    void TearDown() override {
        presence.Detach();
        test_page_visibility(0, "");
        eng::Presence::SetAway(false);
    }

    WebPresence presence;
    std::vector<bool> seen;
    eng::Subscription changes;
};

TEST_F(WebPresenceTest, HidingAndShowingThePageIsThePlayerLeavingAndComingBack) {
    presence.Attach();
    EXPECT_FALSE(eng::Presence::Away());
    test_page_visibility(1, "visibilitychange");
    EXPECT_TRUE(eng::Presence::Away());
    test_page_visibility(0, "visibilitychange");
    EXPECT_FALSE(eng::Presence::Away());
    // Left for another page and come back to from the back-forward cache.
    test_page_visibility(0, "pagehide");
    EXPECT_TRUE(eng::Presence::Away());
    test_page_visibility(0, "pageshow");
    EXPECT_FALSE(eng::Presence::Away());
    // A page hidden and then put away is one absence.
    test_page_visibility(1, "visibilitychange");
    test_page_visibility(1, "pagehide");
    test_page_visibility(0, "pageshow");
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(WebPresenceTest, APageHiddenAtTheStartIsAnAbsenceAndNothingIsReportedWhenDetached) {
    test_page_visibility(1, "");
    presence.Attach();
    EXPECT_TRUE(eng::Presence::Away());
    presence.Detach();
    test_page_visibility(0, "visibilitychange");
    test_page_visibility(1, "pagehide");
    EXPECT_TRUE(eng::Presence::Away());
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    // Attached again, the page's state as it stands is reported at once.
    test_page_visibility(0, "");
    presence.Attach();
    EXPECT_FALSE(eng::Presence::Away());
}

}  // namespace
