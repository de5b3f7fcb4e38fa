#pragma once
#include <string>

namespace desktop {

// When each part of the start-up was ready, in milliseconds since main began (-1: not
// reached): the window and its GL context, the fonts (read on a thread of their own while
// the window opens), the renderer's programs and buffers, and the game session (store and
// scene, built beside the programs). The first frame's own marks are the frame figures'.
struct StartupMarks {
    double window = -1, fonts = -1, renderer = -1, session = -1;

    // The marks as the members of one JSON object, without braces.
    std::string Json() const;
};

}  // namespace desktop
