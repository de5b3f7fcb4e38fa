// Pointer and key input from a script: press, move and release queue one event for the next
// frame; tap, drag and swipe are gestures that run their own frames (2, N + 2 and 8).
#include "driver/CommandArgs.h"
#include "driver/DriverExtension.h"

namespace headless {
namespace {

// A command that takes one screen point.
CommandHandler PointCommand(const char* usage, void (HeadlessDriver::*act)(glm::vec2)) {
    return [usage, act](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect(usage, a, 2); !r.ok()) return r;
        auto p = CommandArgs::Point(a, 0);
        if (!p) return CommandResult::Fail(std::string("expected: ") + usage + " in pixels");
        (d.*act)(*p);
        return CommandResult::Ok();
    };
}

}  // namespace

ZINDLE_DRIVER_EXTENSION(input) {
    driver.RegisterCommand("press", PointCommand("press X Y", &HeadlessDriver::QueuePress));
    driver.RegisterCommand("move", PointCommand("move X Y", &HeadlessDriver::QueueMove));
    driver.RegisterCommand("release", PointCommand("release X Y", &HeadlessDriver::QueueRelease));
    driver.RegisterCommand("tap", PointCommand("tap X Y", &HeadlessDriver::Tap));

    driver.RegisterCommand("drag", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("drag X0 Y0 X1 Y1 N", a, 5); !r.ok()) return r;
        auto from = CommandArgs::Point(a, 0);
        auto to = CommandArgs::Point(a, 2);
        auto n = ScriptParser::ToInteger(a[4]);
        if (!from || !to) return CommandResult::Fail("expected: drag X0 Y0 X1 Y1 N in pixels");
        if (!n || *n < 1 || *n > 100000)
            return CommandResult::Fail("expected a whole number of frames from 1, got '" + a[4] +
                                       "'");
        d.Drag(*from, *to, int(*n));
        return CommandResult::Ok();
    });

    driver.RegisterCommand("swipe", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("swipe left|right|up|down", a, 1); !r.ok()) return r;
        glm::vec2 dir;
        if (a[0] == "left")
            dir = {-1, 0};
        else if (a[0] == "right")
            dir = {1, 0};
        else if (a[0] == "up")
            dir = {0, 1};
        else if (a[0] == "down")
            dir = {0, -1};
        else
            return CommandResult::Fail("expected left, right, up or down, got '" + a[0] + "'");
        const glm::vec2 middle = d.ScreenSize() * 0.5f;
        d.Drag(middle, middle + dir * 200.0f, 6);
        return CommandResult::Ok();
    });

    driver.RegisterCommand("key", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("key back", a, 1); !r.ok()) return r;
        if (a[0] != "back") return CommandResult::Fail("the only key is back, got '" + a[0] + "'");
        d.QueueBack();
        return CommandResult::Ok();
    });
}

}  // namespace headless
