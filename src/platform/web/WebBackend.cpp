#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include "engine/system/Presence.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebShare.h"
#include "platform/web/WebStore.h"

namespace {

// clang-format off
EM_JS(void, zindle_open_url, (const char* url), {
    // A new browsing context without a way back to this page.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// clang-format on

// clang-format off
EM_JS(void, zindle_clipboard_write, (const char* text), {
    const t = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(t).catch(function(e) {
            console.warn("Zindle: clipboard write refused: " + e);
        });
});
// clang-format on

}  // namespace

namespace platform {

bool WebBackend::OpenWindow(std::string& error) {
    if (_window.Open(_settings.canvas)) return true;
    error = _window.LastError();
    return false;
}

void WebBackend::AttachInput(eng::Input& input) {
    _input.Attach(_window, input);
    // A hidden page gets no frames; the first frame after its return is the first of a new
    // run, not one long frame spanning the absence.
    _presenceClock = eng::Presence::Changed.Subscribe([this](bool away) {
        if (!away) _lastFrameMs = -1;
    });
    _presence.Attach();
}

bool WebBackend::PumpEvents() {
    _window.Update();
    _input.BeginFrame();
    return true;
}

float WebBackend::FrameSeconds() {
    const double now = emscripten_get_now();
    const double last = _lastFrameMs;
    _lastFrameMs = now;
    return last < 0 ? 0.0f : float((now - last) / 1000.0);
}

std::shared_ptr<eng::KeyValueStore> WebBackend::OpenStore() {
    return WebStore::Open();
}

bool WebBackend::HasVibrator() const {
    return WebHaptics::Available();
}

void WebBackend::Vibrate(const std::vector<int>& timings) {
    WebHaptics::Vibrate(timings);
}

void WebBackend::Share(const std::string& text, const std::string& imagePath) {
    WebShare::Share(text, imagePath);
}

void WebBackend::OpenUrl(const std::string& url) {
    zindle_open_url(url.c_str());
}

void WebBackend::SetClipboardText(const std::string& text) {
    _clipboard = text;
    zindle_clipboard_write(text.c_str());
}

}  // namespace platform
