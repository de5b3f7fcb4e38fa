#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/audio/SoftwareMixer.h"
#include "engine/system/Log.h"
#include "engine/system/Presence.h"

namespace {

platform::WebAudio* g_open = nullptr;

// 0 without Web Audio. Otherwise waits for the first touch, click or key to make the
// context and reports its running state to zindle_web_audio_state. Where the browser has
// audio worklets, a worklet node plays blocks that the page mixes ahead on the main thread
// (zindle_web_audio_block, 512 stereo frames at a time, kept about 60 ms ahead of what
// plays) and posts to it; elsewhere a script processor node pulls 1024-frame blocks.
// clang-format off
EM_JS(int, zindle_audio_open, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const audio = {ctx : null, node : null, blocks : 0, soundBlocks : 0, kind : "", sent : 0,
                   start : 0, timer : 0, fed : 0, away : false};
    // Sounds the game starts while the worklet still loads are mixed once it plays.
    const running = function() {
        Module["_zindle_web_audio_state"](audio.ctx && audio.ctx.state === "running" ? 1 : 0);
    };
    // Copies a mixed block out of the heap (interleaved stereo) and counts it. While
    // nothing plays the mixer gives no block: null with `orNothing`, else silence.
    const mix = function(frames, orNothing) {
        const ptr = Module["_zindle_web_audio_block"](frames, audio.ctx.sampleRate | 0);
        if (!ptr && orNothing) return null;
        const block = new Float32Array(2 * frames);
        if (ptr) block.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + 2 * frames));
        let peak = 0;
        for (let i = 0; i < block.length; i++) peak = Math.max(peak, Math.abs(block[i]));
        // For the page and its tests: how many blocks were mixed, how many carried sound.
        audio.blocks++;
        if (peak > 0) audio.soundBlocks++;
        return block;
    };
    const worklet = "class ZindleOut extends AudioWorkletProcessor {" +
        "constructor() { super(); this.queue = []; this.offset = 0;" +
        "  this.port.onmessage = (e) => this.queue.push(e.data); }" +
        "process(inputs, outputs) {" +
        "  const left = outputs[0][0], right = outputs[0][1] || left; let i = 0;" +
        "  while (i < left.length && this.queue.length) {" +
        "    const b = this.queue[0], frames = b.length >> 1;" +
        "    const take = Math.min(left.length - i, frames - this.offset);" +
        "    for (let k = 0; k < take; k++) {" +
        "      left[i + k] = b[2 * (this.offset + k)]; right[i + k] = b[2 * (this.offset + k) + 1]; }" +
        "    i += take; this.offset += take;" +
        "    if (this.offset >= frames) { this.queue.shift(); this.offset = 0; } }" +
        "  return true; } }" +
        "registerProcessor('zindle-out', ZindleOut);";
    // Keeps the worklet's queue about 60 ms ahead of what plays; after a stall (a long
    // frame, the page hidden) it starts again from what plays now.
    const pump = function() {
        if (!audio.node || audio.kind !== "worklet" || audio.ctx.state !== "running") return;
        const rate = audio.ctx.sampleRate;
        const played = Math.floor((audio.ctx.currentTime - audio.start) * rate);
        if (audio.sent < played) audio.sent = played;
        const chunk = 512, ahead = Math.ceil(0.06 * rate);
        // Silence is not sent: the worklet plays silence when it has nothing queued, and a
        // sound that starts then plays at once.
        while (audio.sent - played < ahead) {
            const block = mix(chunk, true);
            if (block) audio.node.port.postMessage(block, [block.buffer]);
            audio.sent += chunk;
        }
    };
    // The game's frame callback feeds it after each frame (audio.pump: an animation frame
    // callback of its own cost the main thread about as much again as the feeding); a timer
    // takes over only when no frame has come for 40 ms. The timer is not re-armed by every
    // frame (clearing and setting it cost more than the feeding): it stays set, and when it
    // fires while frames come it only sets itself again for 40 ms after the last one.
    const late = function() {
        const since = performance.now() - audio.fed;
        if (since < 40) {
            audio.timer = setTimeout(late, 40 - since);
            return;
        }
        pump();
        audio.timer = setTimeout(late, 25);
    };
    // `now`: the frame's time (the animation frame's, on the clock of performance.now).
    audio.pump = function(now) {
        if (audio.kind !== "worklet") return;
        pump();
        audio.fed = now;
    };
    const startScriptProcessor = function() {
        audio.kind = "script";
        audio.node = audio.ctx.createScriptProcessor(1024, 0, 2);
        audio.node.onaudioprocess = function(ev) {
            const out = ev.outputBuffer, n = out.length;
            const left = out.getChannelData(0), right = out.getChannelData(1);
            const block = mix(n, false);
            for (let i = 0; i < n; i++) {
                left[i] = block[2 * i];
                right[i] = block[2 * i + 1];
            }
        };
        audio.node.connect(audio.ctx.destination);
        running();
    };
    const startWorklet = function() {
        const url = URL.createObjectURL(new Blob([worklet], {type : "text/javascript"}));
        audio.ctx.audioWorklet.addModule(url).then(function() {
            URL.revokeObjectURL(url);
            if (!audio.ctx) return;
            audio.kind = "worklet";
            audio.node = new AudioWorkletNode(audio.ctx, "zindle-out",
                {numberOfInputs : 0, numberOfOutputs : 1, outputChannelCount : [2]});
            audio.node.connect(audio.ctx.destination);
            audio.start = audio.ctx.currentTime;
            audio.sent = 0;
            audio.timer = setTimeout(late, 25);
            running();
        }).catch(function(e) {
            URL.revokeObjectURL(url);
            if (audio.ctx) startScriptProcessor();
        });
    };
    const start = function() {
        if (audio.away || document.hidden) return;
        if (!audio.ctx) {
            try {
                audio.ctx = new Context({latencyHint : "interactive"});
            } catch (e) {
                console.warn("Zindle: no audio: " + e);
                audio.close();
                return;
            }
            audio.ctx.onstatechange = running;
            if (audio.ctx.audioWorklet && typeof AudioWorkletNode === "function")
                startWorklet();
            else
                startScriptProcessor();
        }
        if (audio.ctx.state !== "running") audio.ctx.resume();
        running();
    };
    const gestures = [ "touchend", "mousedown", "keydown", "pointerup" ];
    // The player left (the page hidden) or came back: the context stops and starts with them.
    audio.setAway = function(away) {
        audio.away = away;
        if (!audio.ctx) return;
        if (away)
            audio.ctx.suspend();
        else
            audio.ctx.resume();
    };
    audio.close = function() {
        gestures.forEach(function(type) { document.removeEventListener(type, start, true); });
        if (audio.timer) clearTimeout(audio.timer);
        audio.timer = 0;
        audio.kind = "";
        if (audio.node) audio.node.disconnect();
        if (audio.ctx) audio.ctx.close();
        audio.ctx = null;
        audio.node = null;
    };
    gestures.forEach(function(type) { document.addEventListener(type, start, true); });
    window.zindleAudio = audio;
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, zindle_audio_away, (int away), {
    if (window.zindleAudio) window.zindleAudio.setAway(!!away);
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
    // Silent while the player is away; what was playing goes on when they come back.
    const auto away = [this](bool isAway) {
        if (_mixer) _mixer->SetPaused(isAway);
        zindle_audio_away(isAway ? 1 : 0);
    };
    away(eng::Presence::Away());
    _presence = eng::Presence::Changed.Subscribe(away);
    return true;
}

void WebAudio::Close() {
    if (!_open) return;
    _presence.Reset();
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
        // A context stopped for the player's absence keeps its voices for their return.
        if (!_mixer->Paused()) _mixer->StopAll();
        if (eng::AudioMixer::Current() == _mixer.get()) eng::AudioMixer::SetCurrent(nullptr);
    }
}

float* WebAudio::MixBlock(int frames, int rate) {
    if (!_mixer || _mixer->ActiveVoices() == 0) return nullptr;
    frames = std::max(frames, 0);
    if (_block.size() < size_t(frames) * kChannels) _block.resize(size_t(frames) * kChannels);
    _mixer->Mix(_block.data(), frames, kChannels, rate);
    return _block.data();
}

}  // namespace platform
