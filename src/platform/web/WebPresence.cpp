#include "platform/web/WebPresence.h"

#include <emscripten/emscripten.h>

#include "engine/system/Presence.h"

namespace {

bool g_reporting = false;

// The page's listeners, installed once; `on` turns their reports on and off. Turning them on
// reports the page's state as it stands.
// clang-format off
EM_JS(void, zindle_presence_listen, (int on), {
    if (!window.zindlePresence) {
        const p = {on : false, report : null};
        p.report = function(away) {
            if (p.on) Module["_zindle_web_presence"](away ? 1 : 0);
        };
        document.addEventListener("visibilitychange", function() { p.report(document.hidden); });
        window.addEventListener("pagehide", function() { p.report(true); });
        window.addEventListener("pageshow", function() { p.report(document.hidden); });
        window.zindlePresence = p;
    }
    window.zindlePresence.on = !!on;
    if (on) window.zindlePresence.report(document.hidden);
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zindle_web_presence(int away) {
    if (g_reporting) eng::Presence::SetAway(away != 0);
}

namespace platform {

WebPresence::~WebPresence() {
    Detach();
}

void WebPresence::Attach() {
    _attached = g_reporting = true;
    zindle_presence_listen(1);
}

void WebPresence::Detach() {
    if (!_attached) return;
    zindle_presence_listen(0);
    _attached = g_reporting = false;
}

}  // namespace platform
