/*
 * Runs `click` and `state` scripts through a HeadlessDriver on a small scene built by hand, then
 * checks which buttons fired and what the trace says. The fixture builds the scene in SetUp, and
 * each button's onClick adds its name to clicks. Run feeds a script to the driver, whose records
 * gather in out, and LastRecord parses the newest of them. Tests may change the scene between
 * SetUp and Run.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "driver/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

// A canvas over a 1000x2000 screen (one unit per pixel) with a menu holding two buttons.
class UiCommandsTest : public ::testing::Test {
  public:
    void SetUp() override {
        DriverOptions o;
        o.sceneBuilder = [](eng::World&) {};  // only the canvas below
        o.screenWidth = 1000;
        o.screenHeight = 2000;
        driver = std::make_unique<HeadlessDriver>(o, out);
        driver->Start();
        eng::World& w = driver->World();
        canvas = w.CreateNode("Canvas");
        canvas->AddComponent<eng::RectTransform>();
        canvas->AddComponent<eng::Canvas>();
        menu = Rect(canvas, "Menu", {0, 0}, {1000, 2000})->node();
        start = AddButton(menu, "Start", {100, 100}, {200, 100});
        AddButton(menu, "Quit", {400, 100}, {200, 100});
    }
    void TearDown() override { driver.reset(); }
    eng::RectTransform* Rect(eng::Node* parent, const std::string& name, glm::vec2 lowerLeft,
                             glm::vec2 size) {
        auto* rt = parent->CreateChild(name)->AddComponent<eng::RectTransform>();
        // With anchors and pivot all at the parent's lower left corner, the position is an offset
        // from that corner and sizeDelta is the full size. Start thus covers x 100 to 300 and y
        // 100 to 200.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = lowerLeft;
        rt->sizeDelta = size;
        return rt;
    }
    eng::Button* AddButton(eng::Node* parent, const std::string& name, glm::vec2 lowerLeft,
                           glm::vec2 size) {
        eng::Node* n = Rect(parent, name, lowerLeft, size)->node();
        n->AddComponent<eng::Image>();
        auto* b = n->AddComponent<eng::Button>();
        // The name is captured by copy, because the parameter is a reference that may be gone by
        // the time of a click.
        b->onClick.Add([this, name] { clicks.push_back(name); });
        return b;
    }
    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver->RunScript(in);
    }
    // Needs at least one record in out. The final newline is removed first, so that rfind finds
    // the one before the last record; with a single record it finds none, and npos + 1 wraps to 0,
    // the start of the text.
    Json LastRecord() const {
        std::string s = out.str();
        s.pop_back();
        return Json::parse(s.substr(s.rfind('\n') + 1));
    }

    // Declared before the driver, which writes to it, so that it is destroyed after the driver.
    std::ostringstream out;
    std::unique_ptr<HeadlessDriver> driver;
    eng::Node* canvas = nullptr;
    eng::Node* menu = nullptr;
    eng::Button* start = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UiCommandsTest, ClickTapsTheButtonFoundByItsPathBelowTheCanvas) {
    // Quit lies below Menu as well, so a path need not begin at the canvas's direct children.
    ASSERT_EQ(Run("click Menu/Start\nclick Quit\n"), 0) << out.str();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start", "Quit"}));
    EXPECT_EQ(driver->World().FrameCount(), 4);  // a tap each
}

TEST_F(UiCommandsTest, ClickFailsUnlessTheButtonCanReallyBeClicked) {
    struct Case {
        const char* path;
        std::function<void(UiCommandsTest&)> arrange;
        // Text the error message must contain. For a button that cannot be found or reached, this
        // is the path itself.
        const char* reason;
    };
    const Case cases[] = {
        {"Menu/Missing", nullptr, "Menu/Missing"},
        {"Canvas/Menu/Start", nullptr, "Canvas/Menu/Start"},  // paths start below the canvas
        {"Menu", nullptr, "button"},
        {"Start", [](UiCommandsTest& t) { t.start->interactable = false; }, "interactable"},
        {"Start", [](UiCommandsTest& t) { t.start->node()->SetActive(false); }, "active"},
        // Something drawn over the button takes the press, as it would for a player.
        {"Start",
         [](UiCommandsTest& t) {
             // Created after the buttons under the same parent and as large as the screen, so it
             // lies over Start. An Image is enough to take the press; it needs no Button.
             t.Rect(t.menu, "Overlay", {0, 0}, {1000, 2000})->node()->AddComponent<eng::Image>();
         },
         "Start"},
        {"Start",
         [](UiCommandsTest& t) { t.canvas->GetComponent<eng::Canvas>()->SetEnabled(false); },
         "Start"},
    };
    for (const Case& c : cases) {
        // Each case changes the scene, so each gets a new one. The old driver goes before out is
        // cleared, so nothing it writes on its way out can be taken for this case's record.
        TearDown();
        out.str("");
        clicks.clear();
        SetUp();
        // Cases without a change hold an empty function, and calling one would throw.
        if (c.arrange) c.arrange(*this);
        EXPECT_EQ(Run(std::string("click ") + c.path + "\n"), 1) << c.path;
        Json r = LastRecord();
        EXPECT_EQ(r["type"], "error");
        EXPECT_NE(r["text"].get<std::string>().find(c.reason), std::string::npos)
            << c.path << ": " << r["text"];
        EXPECT_TRUE(clicks.empty()) << c.path;
    }
}

TEST_F(UiCommandsTest, StateListsActiveLabelsAndTheMainCamera) {
    auto* title = Rect(menu, "Title", {0, 1800}, {1000, 100})->node()->AddComponent<eng::Label>();
    title->text = "Zindle";
    auto* hidden = Rect(menu, "Hidden", {0, 0}, {10, 10})->node()->AddComponent<eng::Label>();
    hidden->text = "secret";
    hidden->node()->SetActive(false);
    ASSERT_EQ(Run("state\n"), 0);
    Json s = LastRecord();
    EXPECT_FALSE(s.contains("camera"));
    // Comparing the whole object also proves that the hidden label is absent, and that a label is
    // listed here as "Title", without its parent's name.
    EXPECT_EQ(s["texts"], Json({{"Title", "Zindle"}}));

    eng::Node* cam = driver->World().CreateNode("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    cam->localPosition = {0, 1.5f, -10};
    ASSERT_EQ(Run("state\n"), 0);
    // Compared as text because JSON values 0 and 0.0 are equal; the dump shows that the
    // coordinates are written as decimals.
    EXPECT_EQ(LastRecord()["camera"].dump(), "[0.0,1.5,-10.0]");
}

}  // namespace
}  // namespace headless
