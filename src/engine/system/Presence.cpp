/*
 * Holds one away flag per context; the new value is stored before Changed is raised, so listeners
 * calling Away already see it.
 */
#include "engine/system/Presence.h"

#include "engine/system/ContextValue.h"

namespace eng {
namespace {
ContextValue<bool> g_away(false);
}

Event<bool> Presence::Changed;

bool Presence::Away() {
    return g_away.Get();
}

void Presence::SetAway(bool away) {
    if (g_away.Get() == away) return;
    g_away.Get() = away;
    Changed.Invoke(away);
}

}  // namespace eng
