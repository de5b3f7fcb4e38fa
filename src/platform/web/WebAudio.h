#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Subscription.h"

namespace eng {
class SoftwareMixer;
}

namespace platform {

// Sound through Web Audio: the runtime's software mixer fills stereo float blocks, which an
// audio worklet node plays (a script processor node where the browser has no worklets). Browsers
// let a page start audio only from a touch, click or key, so the context is made at the first of
// those. The mixer is the current mixer only while the context runs: before the first touch, and
// while the page is hidden, sounds are silent instead of piling up and playing all at once later.
// While the player is away (eng::Presence: the page hidden) the context is suspended and the
// mixer paused, so a sound cut off by the phone locking goes on where it was.
class WebAudio {
  public:
    WebAudio() = default;
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    bool Open();  // false (and a logged warning) when the browser has no Web Audio
    void Close();
    bool IsOpen() const { return _open; }
    bool Running() const { return _running; }

    // From the page's audio code: the context started or stopped running.
    void SetRunning(bool running);
    // The page's pull: fills and returns a block of `frames` stereo frames, or null while
    // nothing plays.
    float* MixBlock(int frames, int rate);

  private:
    static constexpr int kChannels = 2;
    bool _open = false;
    bool _running = false;
    std::vector<float> _block;
    std::shared_ptr<eng::SoftwareMixer> _mixer;
    eng::Subscription _presence;
};

}  // namespace platform
