#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/audio/SoftwareMixer.h"
#include "engine/system/Log.h"

namespace {

platform::WebAudio* g_open = nullptr;

// 0 without Web Audio. Otherwise waits for the first touch, click or key to make the
// context (1024-frame blocks, about 21 ms at 48 kHz) and reports its running state to
// zindle_web_audio_state; the node asks zindle_web_audio_block for interleaved stereo.
// clang-format off
EM_JS(int, zindle_audio_open, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const audio = {ctx : null, node : null, blocks : 0, soundBlocks : 0};
    const running = function() {
        Module["_zindle_web_audio_state"](audio.ctx && audio.ctx.state === "running" ? 1 : 0);
    };
    const start = function() {
        if (document.hidden) return;
        if (!audio.ctx) {
            try {
                audio.ctx = new Context({latencyHint : "interactive"});
            } catch (e) {
                console.warn("Zindle: no audio: " + e);
                audio.close();
                return;
            }
            audio.ctx.onstatechange = running;
            audio.node = audio.ctx.createScriptProcessor(1024, 0, 2);
            audio.node.onaudioprocess = function(ev) {
                const out = ev.outputBuffer;
                const n = out.length;
                const left = out.getChannelData(0), right = out.getChannelData(1);
                const ptr = Module["_zindle_web_audio_block"](n, audio.ctx.sampleRate | 0);
                if (!ptr) {
                    left.fill(0);
                    right.fill(0);
                    return;
                }
                const base = ptr >> 2;
                let peak = 0;
                for (let i = 0; i < n; i++) {
                    const l = HEAPF32[base + 2 * i], r = HEAPF32[base + 2 * i + 1];
                    left[i] = l;
                    right[i] = r;
                    peak = Math.max(peak, Math.abs(l), Math.abs(r));
                }
                // For the page and its tests: how many blocks carried sound.
                audio.blocks++;
                if (peak > 0) audio.soundBlocks++;
            };
            audio.node.connect(audio.ctx.destination);
        }
        if (audio.ctx.state !== "running") audio.ctx.resume();
        running();
    };
    const gestures = [ "touchend", "mousedown", "keydown", "pointerup" ];
    const onVisibility = function() {
        if (!audio.ctx) return;
        if (document.hidden)
            audio.ctx.suspend();
        else
            audio.ctx.resume();
    };
    audio.close = function() {
        gestures.forEach(function(type) { document.removeEventListener(type, start, true); });
        document.removeEventListener("visibilitychange", onVisibility);
        if (audio.node) audio.node.disconnect();
        if (audio.ctx) audio.ctx.close();
        audio.ctx = null;
        audio.node = null;
    };
    gestures.forEach(function(type) { document.addEventListener(type, start, true); });
    document.addEventListener("visibilitychange", onVisibility);
    window.zindleAudio = audio;
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, zindle_audio_close, (), {
    if (window.zindleAudio) window.zindleAudio.close();
    window.zindleAudio = null;
});
// clang-format on

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE float* zindle_web_audio_block(int frames, int rate) {
    return g_open ? g_open->MixBlock(frames, rate) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void zindle_web_audio_state(int running) {
    if (g_open) g_open->SetRunning(running != 0);
}
}

namespace platform {

WebAudio::~WebAudio() {
    Close();
}

bool WebAudio::Open() {
    if (_open) return true;
    if (!zindle_audio_open()) {
        eng::Log::Warning("No audio: this browser has no Web Audio");
        return false;
    }
    _mixer = std::make_shared<eng::SoftwareMixer>();
    _open = true;
    g_open = this;
    return true;
}

void WebAudio::Close() {
    if (!_open) return;
    zindle_audio_close();
    SetRunning(false);
    if (g_open == this) g_open = nullptr;
    _mixer.reset();
    _open = false;
}

void WebAudio::SetRunning(bool running) {
    if (running == _running || !_mixer) return;
    _running = running;
    if (running) {
        eng::AudioMixer::SetCurrent(_mixer);
    } else {
        _mixer->StopAll();
        if (eng::AudioMixer::Current() == _mixer.get()) eng::AudioMixer::SetCurrent(nullptr);
    }
}

float* WebAudio::MixBlock(int frames, int rate) {
    frames = std::max(frames, 0);
    if (_block.size() < size_t(frames) * kChannels) _block.resize(size_t(frames) * kChannels);
    if (_mixer) _mixer->Mix(_block.data(), frames, kChannels, rate);
    return _block.data();
}

}  // namespace platform
