// The desktop backend's own rules, without a window: which SDL keys reach the game and how,
// when a controller's stick counts as a press, and the remembered window placement.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/SdlGamepads.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/desktop/WindowPlacement.h"

using platform::SdlGamepads;
using platform::SdlWindow;
using platform::WindowPlacement;

TEST(DesktopKeys, TheGamesKeysWithTheirModifiersAndOnlyMovesRepeat) {
    auto press = SdlWindow::KeyFor(SDLK_TAB, KMOD_LSHIFT, false);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->key, eng::Key::Tab);
    EXPECT_TRUE(press->shift);
    EXPECT_FALSE(press->alt);
    EXPECT_EQ(SdlWindow::KeyFor(SDLK_KP_ENTER, KMOD_NONE, false)->key, eng::Key::Enter);
    EXPECT_EQ(SdlWindow::KeyFor(SDLK_d, KMOD_NONE, false)->key, eng::Key::D);
    // A held arrow goes on moving the focus; a held Enter does not press again.
    EXPECT_TRUE(SdlWindow::KeyFor(SDLK_DOWN, KMOD_NONE, true));
    EXPECT_FALSE(SdlWindow::KeyFor(SDLK_RETURN, KMOD_NONE, true));
    EXPECT_FALSE(SdlWindow::KeyFor(SDLK_SPACE, KMOD_NONE, true));
    EXPECT_FALSE(SdlWindow::KeyFor(SDLK_q, KMOD_NONE, false));
}

TEST(DesktopGamepads, ASticksPressIsCountedOnceUntilItComesBack) {
    struct Step {
        int value;
        int held;
        bool pressed;
    };
    // Out to the right, held there, a little back (still held), back to the middle, out to
    // the left, and straight across to the right.
    const Step steps[] = {{20000, 1, true}, {30000, 1, false},  {12000, 1, false},
                          {4000, 0, false}, {-17000, -1, true}, {-9000, -1, false},
                          {25000, 1, true}};
    int held = 0;
    for (const Step& s : steps) {
        const auto r = SdlGamepads::Stick(held, s.value);
        EXPECT_EQ(r.held, s.held) << "at " << s.value;
        EXPECT_EQ(r.pressed, s.pressed) << "at " << s.value;
        held = r.held;
    }
    EXPECT_EQ(SdlGamepads::ButtonFor(SDL_CONTROLLER_BUTTON_BACK), eng::PadButton::B);
    EXPECT_EQ(SdlGamepads::ButtonFor(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
              eng::PadButton::LeftShoulder);
    EXPECT_FALSE(SdlGamepads::ButtonFor(SDL_CONTROLLER_BUTTON_GUIDE));
}

TEST(DesktopPlacement, ReadsWhatItWritesAndIgnoresAnythingElse) {
    const WindowPlacement p{-40, 120, 600, 900, true};
    auto back = WindowPlacement::Parse(p.Format());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, -40);
    EXPECT_EQ(back->y, 120);
    EXPECT_EQ(back->width, 600);
    EXPECT_EQ(back->height, 900);
    EXPECT_TRUE(back->fullscreen);
    for (const char* bad : {"", "1 2 3", "0 0 600 900 2", "0 0 50 900 0", "0 0 600 900 0 7",
                            "x 0 600 900 0", "0 0 600 99999 1"})
        EXPECT_FALSE(WindowPlacement::Parse(bad)) << "'" << bad << "'";

    const auto dir =
        std::filesystem::temp_directory_path() / ("zindle-placement-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(WindowPlacement::Load(dir.string())) << "no file yet";
    ASSERT_TRUE(p.Save(dir.string()));
    EXPECT_EQ(WindowPlacement::Load(dir.string())->width, 600);
    std::ofstream(dir / WindowPlacement::kFile) << "garbage\n";
    EXPECT_FALSE(WindowPlacement::Load(dir.string()));
    std::filesystem::remove_all(dir);
}
