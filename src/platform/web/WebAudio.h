#pragma once
#include <memory>
#include <vector>

namespace eng {
class SoftwareMixer;
}

namespace platform {

// Sound through Web Audio: a script processor node pulls stereo float blocks from the
// runtime's software mixer, which it installs as the current mixer. Browsers start an
// audio context suspended until the user touches the page, so the first touch, click or
// key resumes it; a hidden page suspends it.
class WebAudio {
  public:
    WebAudio() = default;
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    bool Open();  // false (and a logged warning) when the browser has no Web Audio
    void Close();
    bool IsOpen() const { return _open; }
    int Rate() const { return _rate; }

    // Called by the processor node for every block: fills `_block` and returns it.
    float* MixBlock(int frames);

  private:
    static constexpr int kChannels = 2;
    static constexpr int kFrames = 1024;  // about 21 ms at 48 kHz
    bool _open = false;
    int _rate = 48000;
    std::vector<float> _block;
    std::shared_ptr<eng::SoftwareMixer> _mixer;
};

}  // namespace platform
