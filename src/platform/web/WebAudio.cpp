#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/SoftwareMixer.h"

namespace {

platform::WebAudio* g_open = nullptr;

// Creates the context and the node; returns the output rate, or 0 without Web Audio.
// The node asks `zindle_web_audio_block` for interleaved stereo and splits it.
EM_JS(int, zindle_audio_open, (int frames), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let ctx;
    try {
        ctx = new Context({latencyHint : "interactive"});
    } catch (e) {
        return 0;
    }
    const node = ctx.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(ev) {
        const out = ev.outputBuffer;
        const n = out.length;
        const ptr = Module["_zindle_web_audio_block"](n);
        const left = out.getChannelData(0), right = out.getChannelData(1);
        if (!ptr) {
            left.fill(0);
            right.fill(0);
            return;
        }
        const base = ptr >> 2;
        for (let i = 0; i < n; i++) {
            left[i] = HEAPF32[base + 2 * i];
            right[i] = HEAPF32[base + 2 * i + 1];
        }
    };
    node.connect(ctx.destination);
    const resume = function() {
        if (ctx.state !== "running" && !document.hidden) ctx.resume();
    };
    const unlockEvents = [ "pointerdown", "touchstart", "touchend", "mousedown", "keydown" ];
    unlockEvents.forEach(function(type) { document.addEventListener(type, resume, true); });
    const onVisibility = function() {
        if (document.hidden) ctx.suspend(); else resume();
    };
    document.addEventListener("visibilitychange", onVisibility);
    window.zindleAudio = {
        ctx : ctx,
        node : node,
        close : function() {
            unlockEvents.forEach(function(type) {
                document.removeEventListener(type, resume, true);
            });
            document.removeEventListener("visibilitychange", onVisibility);
            node.disconnect();
            ctx.close();
        }
    };
    return ctx.sampleRate | 0;
});

EM_JS(void, zindle_audio_close, (), {
    if (window.zindleAudio) window.zindleAudio.close();
    window.zindleAudio = null;
});

}  // namespace

// The processor node's pull: silence when no audio is open.
extern "C" EMSCRIPTEN_KEEPALIVE float* zindle_web_audio_block(int frames) {
    return g_open ? g_open->MixBlock(frames) : nullptr;
}

namespace platform {

WebAudio::~WebAudio() { Close(); }

bool WebAudio::Open() {
    if (_open) return true;
    const int rate = zindle_audio_open(kFrames);
    if (rate <= 0) {
        eng::Log::Warning("No audio: this browser has no Web Audio");
        return false;
    }
    _rate = rate;
    _block.assign(size_t(kFrames) * kChannels, 0.0f);
    _mixer = std::make_shared<eng::SoftwareMixer>();
    eng::AudioMixer::SetCurrent(_mixer);
    _open = true;
    g_open = this;
    return true;
}

void WebAudio::Close() {
    if (!_open) return;
    zindle_audio_close();
    if (g_open == this) g_open = nullptr;
    eng::AudioMixer::SetCurrent(nullptr);
    _mixer.reset();
    _open = false;
}

float* WebAudio::MixBlock(int frames) {
    frames = std::max(frames, 0);
    if (_block.size() < size_t(frames) * kChannels) _block.resize(size_t(frames) * kChannels);
    std::fill(_block.begin(), _block.begin() + ptrdiff_t(frames) * kChannels, 0.0f);
    if (_mixer) _mixer->Mix(_block.data(), frames, kChannels, _rate);
    return _block.data();
}

}  // namespace platform
