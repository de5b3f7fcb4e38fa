#pragma once
#include "anim/QorTweenType.h"
#include "engine/system/PoolFunction.h"

// The settings and running state of one tween (see QorTween.h). Builder calls return the
// same object so they chain; each value may be given once, and a second call is refused
// with an error in the log, keeping the first value.
class TweenParams {
  public:
    // Closures in the block pool: tweens and springs come and go in play.
    using Callback = eng::PoolFunction<void()>;
    using ValueCallback = eng::PoolFunction<void(float)>;

    float from = 0.0f;
    bool fromSet = false;
    float to = 1.0f;
    bool toSet = false;
    float duration = 1.0f;  // seconds of animation after the delay
    bool durationSet = false;
    Callback onStart;  // once, when the delay has run out
    bool started = false;
    ValueCallback onUpdate;       // the new value, every step
    ValueCallback onUpdateDelta;  // the change since the previous step
    Callback onEnd;               // once, at the last step
    TweenFunc func = TweenEaseOutExpo;
    bool funcSet = false;
    float delay = 0.0f;  // seconds still to wait; a positive value pauses the tween
    bool delaySet = false;
    float t = 0.0f;        // progress, 0 to 1
    float current = 0.0f;  // the value last reported

    TweenParams& From(float value);
    TweenParams& To(float value);
    TweenParams& Duration(float seconds);
    TweenParams& Delay(float seconds);
    // A value outside the enumeration is ignored without a message.
    TweenParams& Type(QorTweenType type);
    // An empty callback leaves the slot empty; a later call may still fill it.
    TweenParams& OnStart(Callback callback);
    TweenParams& OnUpdate(ValueCallback callback);
    TweenParams& OnUpdateDelta(ValueCallback callback);
    TweenParams& OnEnd(Callback callback);
};
