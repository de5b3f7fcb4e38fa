// Pointer, key and game-controller input from a script: press, move, release, key and pad
// queue one event for the next frame; tap, drag and swipe are gestures that run their own
// frames (2, N + 2 and 8).
#include <optional>
#include <string>

#include "driver/CommandArgs.h"
#include "driver/DriverExtension.h"

namespace headless {
namespace {

// A command that takes one screen point.
CommandHandler PointCommand(const char* usage, void (HeadlessDriver::*act)(glm::vec2)) {
    // The lambda keeps `usage` as a bare pointer for as long as the command is registered, so
    // callers must pass a string literal. `act` can be a Queue method, which leaves the frame to a
    // later command, or Tap, which runs its two frames before returning.
    return [usage, act](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect(usage, a, 2); !r.ok()) return r;
        // Reads two arguments from position 0, X then Y, which is why the count is checked first.
        auto p = CommandArgs::Point(a, 0);
        if (!p) return CommandResult::Fail(std::string("expected: ") + usage + " in pixels");
        (d.*act)(*p);
        return CommandResult::Ok();
    };
}

// Exact, case-sensitive lookup; "Left" is not a key. Back and escape are absent because Key
// handles them before it asks here. A name added to the table also belongs in Key's error text,
// which lists the names by hand.
std::optional<eng::Key> KeyNamed(const std::string& name) {
    static const std::pair<const char*, eng::Key> kKeys[] = {
        {"left", eng::Key::Left}, {"right", eng::Key::Right}, {"up", eng::Key::Up},
        {"down", eng::Key::Down}, {"enter", eng::Key::Enter}, {"space", eng::Key::Space},
        {"tab", eng::Key::Tab},   {"p", eng::Key::P},         {"w", eng::Key::W},
        {"a", eng::Key::A},       {"s", eng::Key::S},         {"d", eng::Key::D},
        {"f11", eng::Key::F11},
    };
    for (const auto& [n, key] : kKeys)
        if (name == n) return key;
    return std::nullopt;
}

// Kept apart from the key table because names overlap: "a" and "left" exist in both and give
// different values there.
std::optional<eng::PadButton> PadNamed(const std::string& name) {
    static const std::pair<const char*, eng::PadButton> kPads[] = {
        {"a", eng::PadButton::A},
        {"b", eng::PadButton::B},
        {"start", eng::PadButton::Start},
        {"left", eng::PadButton::Left},
        {"right", eng::PadButton::Right},
        {"up", eng::PadButton::Up},
        {"down", eng::PadButton::Down},
        {"lb", eng::PadButton::LeftShoulder},
        {"rb", eng::PadButton::RightShoulder},
        {"rstick-up", eng::PadButton::RightStickUp},
        {"rstick-down", eng::PadButton::RightStickDown},
    };
    for (const auto& [n, button] : kPads)
        if (name == n) return button;
    return std::nullopt;
}

// Strips held modifiers from the front of the name, then queues either the back action or a key
// press for the next frame.
CommandResult Key(HeadlessDriver& d, const Args& args) {
    if (args.size() != 1) return CommandResult::Fail("expected: key NAME");
    std::string name = args[0];
    eng::KeyPress press;
    // Repeats until a pass strips nothing, so modifiers work in either order. "alt+shift+tab"
    // loses "alt+" in the first pass and "shift+" in the second; the third finds nothing and ends
    // the loop with "tab".
    for (bool more = true; more;) {
        more = false;
        for (const char* modifier : {"shift+", "alt+"}) {
            const std::string m = modifier;
            // The name must be longer than the prefix, so a bare "shift+" stays whole and is
            // reported as an unknown key instead of becoming an empty name.
            if (name.size() > m.size() && name.compare(0, m.size(), m) == 0) {
                (m == "shift+" ? press.shift : press.alt) = true;
                name = name.substr(m.size());
                more = true;
            }
        }
    }
    // The platform's back key: Escape on a keyboard.
    if (name == "back" || name == "escape") {
        // QueueBack takes no KeyPress, so modifiers make no difference here: "shift+escape" does
        // the same as "escape".
        d.QueueBack();
        return CommandResult::Ok();
    }
    // Looks up the stripped name, while the error below quotes the argument as the script wrote
    // it.
    const auto key = KeyNamed(name);
    if (!key)
        return CommandResult::Fail(
            "no key '" + args[0] +
            "' (left, right, up, down, enter, space, tab, escape, back, p, w, a, s, d, f11, "
            "with shift+ or alt+ before it for a held modifier)");
    press.key = *key;
    d.QueueKey(press);
    return CommandResult::Ok();
}

CommandResult Pad(HeadlessDriver& d, const Args& args) {
    if (args.size() != 1) return CommandResult::Fail("expected: pad NAME");
    const auto button = PadNamed(args[0]);
    if (!button)
        return CommandResult::Fail(
            "no controller button '" + args[0] +
            "' (a, b, start, left, right, up, down, lb, rb, rstick-up, rstick-down)");
    d.QueuePad(*button);
    return CommandResult::Ok();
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
        // The upper bound also keeps the cast to int below within range. Drag adds a press frame
        // and a release frame, so N = 1 runs three frames.
        if (!n || *n < 1 || *n > 100000)
            return CommandResult::Fail("expected a whole number of frames from 1, got '" + a[4] +
                                       "'");
        d.Drag(*from, *to, int(*n));
        return CommandResult::Ok();
    });

    driver.RegisterCommand("swipe", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("swipe left|right|up|down", a, 1); !r.ok()) return r;
        // Left unset here because each branch either assigns it or returns.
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
        // On an 800 x 600 screen the middle is (400, 300), so `swipe left` ends at (200, 300) and
        // `swipe up` at (400, 500): y grows upwards. The length is 200 pixels whatever the screen
        // size.
        const glm::vec2 middle = d.ScreenSize() * 0.5f;
        d.Drag(middle, middle + dir * 200.0f, 6);
        return CommandResult::Ok();
    });

    driver.RegisterCommand("key", Key);
    driver.RegisterCommand("pad", Pad);
}

}  // namespace headless
