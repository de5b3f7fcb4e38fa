#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include "engine/system/Input.h"
#include "engine/system/Screen.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebWindow.h"

namespace {

using platform::WebInput;
using platform::WebWindow;

// The test page puts the canvas at (10, 20) with a CSS size of 300 x 400.
constexpr double kLeft = 10, kTop = 20, kWidth = 300, kHeight = 400;

// clang-format off
EM_JS(double, test_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// clang-format on

// The page's canvas follows the viewport, so its size changes with a resize event, which
// tells the window to measure it again (a resize observer would too, but only before the
// next paint).
// clang-format off
EM_JS(void, test_canvas_css_size, (double width, double height), {
    const c = document.getElementById("canvas");
    c.style.width = width + "px";
    c.style.height = height + "px";
    window.dispatchEvent(new Event("resize"));
});
// clang-format on

// Returns 1 when the page's handler took the event (default prevented).
// clang-format off
EM_JS(int, test_mouse, (const char* type, int onWindow, double x, double y, int button), {
    const target = onWindow ? window : document.getElementById("canvas");
    const e = new MouseEvent(UTF8ToString(type), {
        clientX : x,
        clientY : y,
        button : button,
        bubbles : true,
        cancelable : true
    });
    return target.dispatchEvent(e) ? 0 : 1;
});
// clang-format on

// One changed finger; `others` more fingers held still at (0, 0) canvas-relative.
// clang-format off
EM_JS(int, test_touch, (const char* type, int id, double x, double y, int otherId), {
    const canvas = document.getElementById("canvas");
    const t = new Touch({identifier : id, target : canvas, clientX : x, clientY : y});
    const all = [t];
    if (otherId >= 0)
        all.push(new Touch({identifier : otherId, target : canvas, clientX : 10, clientY : 20}));
    const kind = UTF8ToString(type);
    const held = kind === "touchend" || kind === "touchcancel" ? all.slice(1) : all;
    const e = new TouchEvent(kind, {
        touches : held,
        targetTouches : held,
        changedTouches : [t],
        bubbles : true,
        cancelable : true
    });
    return canvas.dispatchEvent(e) ? 0 : 1;
});
// clang-format on

// clang-format off
EM_JS(void, test_key, (const char* key, int repeat), {
    window.dispatchEvent(
        new KeyboardEvent("keydown", {key : UTF8ToString(key), repeat : !!repeat, bubbles : true}));
});
// clang-format on

class WebInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_canvas_css_size(kWidth, kHeight);
        ratio = test_pixel_ratio();
        ASSERT_TRUE(window.Open("#canvas")) << window.LastError();
        web.Attach(window, input);
    }
    void TearDown() override {
        web.Detach();
        window.Close();
        test_canvas_css_size(kWidth, kHeight);
    }
    // What the game sees in its next frame.
    void Frame() {
        window.Update();
        web.BeginFrame();
        input.BeginFrame();
    }
    // Screen pixels of a CSS point relative to the canvas's top left.
    glm::vec2 At(double x, double y) const {
        return {float(x * ratio), float((kHeight - y) * ratio)};
    }

    double ratio = 1;
    WebWindow window;
    WebInput web;
    eng::Input input;
};

TEST_F(WebInputTest, TheCanvasGetsADrawingPixelPerDevicePixelAndFollowsItsCssSize) {
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(int(kWidth * ratio), int(kHeight * ratio)));
    EXPECT_EQ(eng::Screen::Width(), int(kWidth * ratio));
    EXPECT_EQ(window.ToPixels(kLeft, kTop), glm::vec2(0, float(kHeight * ratio)));
    EXPECT_EQ(window.ToPixels(kLeft + kWidth, kTop + kHeight), glm::vec2(float(kWidth * ratio), 0));
    test_canvas_css_size(200, 100);
    window.Update();
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(int(200 * ratio), int(100 * ratio)));
    EXPECT_EQ(eng::Screen::Height(), int(100 * ratio));
    EXPECT_EQ(eng::Screen::SafeArea().height, float(int(100 * ratio)));
}

TEST_F(WebInputTest, AClickWithinOneFrameIsHeldForAFrameBeforeItsRelease) {
    EXPECT_EQ(test_mouse("mousedown", 0, kLeft + 50, kTop + 100, 0), 1);
    test_mouse("mouseup", 1, kLeft + 50, kTop + 100, 0);
    Frame();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerUp());
    EXPECT_EQ(input.PointerPosition(), At(50, 100));
    Frame();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
    Frame();
    EXPECT_FALSE(input.PointerUp());
}

TEST_F(WebInputTest, ADragReleasedOutsideTheCanvasEndsAndOtherButtonsAreIgnored) {
    test_mouse("mousedown", 0, kLeft + 5, kTop + 5, 2);
    Frame();
    EXPECT_FALSE(input.PointerDown());

    test_mouse("mousedown", 0, kLeft + 5, kTop + 5, 0);
    Frame();
    test_mouse("mousemove", 1, kLeft + 150, kTop + 300, 0);
    Frame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), At(150, 300));
    test_mouse("mouseup", 1, 900, 900, 0);
    Frame();
    EXPECT_TRUE(input.PointerUp());
}

TEST_F(WebInputTest, TouchesGoInAsTheyAreAndTheFirstFingerIsThePointer) {
    EXPECT_EQ(test_touch("touchstart", 7, kLeft + 30, kTop + 40, -1), 1);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touches()[0].fingerId, 7);
    EXPECT_EQ(input.Touches()[0].phase, eng::TouchPhase::Began);
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.PointerPosition(), At(30, 40));

    // A second finger is a touch but does not move the pointer.
    test_touch("touchstart", 8, kLeft + 200, kTop + 200, 7);
    test_touch("touchmove", 8, kLeft + 210, kTop + 220, 7);
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touches()[1].fingerId, 8);
    EXPECT_EQ(input.PointerPosition(), At(30, 40));

    test_touch("touchmove", 7, kLeft + 60, kTop + 80, 8);
    Frame();
    EXPECT_EQ(input.PointerPosition(), At(60, 80));
    EXPECT_EQ(input.Touches()[0].phase, eng::TouchPhase::Moved);

    test_touch("touchend", 7, kLeft + 60, kTop + 80, 8);
    Frame();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_EQ(input.Touches()[0].phase, eng::TouchPhase::Ended);

    // The second finger does not take over the pointer; its own end is a touch event only.
    test_touch("touchcancel", 8, kLeft + 210, kTop + 220, -1);
    Frame();
    EXPECT_FALSE(input.PointerDown());
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touches()[0].phase, eng::TouchPhase::Canceled);
}

TEST_F(WebInputTest, EscapeIsTheBackKey) {
    test_key("a", 0);
    test_key("Escape", 1);  // held down: the browser repeats it
    Frame();
    EXPECT_FALSE(input.BackPressed());
    test_key("Escape", 0);
    Frame();
    EXPECT_TRUE(input.BackPressed());
    Frame();
    EXPECT_FALSE(input.BackPressed());
}

}  // namespace
