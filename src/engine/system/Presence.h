#pragma once
#include "engine/scene/Event.h"

namespace eng {

// Whether the player is with the game. The platform layer reports the player leaving (the
// window minimised, hidden or unfocused, the page hidden, the app sent to the background) and
// coming back; the headless driver does the same from its script. Changed is raised at once,
// from whatever the platform was doing, not at the next frame: a platform may run no frames
// at all while the player is away (a hidden page), and the game must act before that.
// The value belongs to the current context (a new game starts with the player present); the
// event's listeners belong to whoever added them.
class Presence {
  public:
    static bool Away();
    // Raises Changed(away) when the value changes; a report of what already holds is ignored.
    static void SetAway(bool away);
    static Event<bool> Changed;
};

}  // namespace eng
