#pragma once

namespace platform {

// Whether the player can see the page, as the runtime's player-away signal (eng::Presence):
// the page hidden (visibilitychange: the phone locked, another tab or app in front, the app
// switcher open) or put away (pagehide: left for another page, kept in the back-forward
// cache) is the player leaving; the page shown again (visibilitychange, pageshow) is the
// player back. Reported as the browser tells it, between frames: a hidden page gets no
// animation frames at all, so the game must act on the event itself. Only while attached,
// that is while the player drives the game.
class WebPresence {
  public:
    WebPresence() = default;
    ~WebPresence();
    WebPresence(const WebPresence&) = delete;
    WebPresence& operator=(const WebPresence&) = delete;

    // Starts reporting; a page that is hidden already reports the player away at once.
    void Attach();
    void Detach();
    bool Attached() const { return _attached; }

  private:
    bool _attached = false;
};

}  // namespace platform
