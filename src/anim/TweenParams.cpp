#include "anim/TweenParams.h"

#include "engine/Log.h"

TweenParams& TweenParams::From(float value) {
    if (fromSet) {
        eng::Log::Error("Cannot change TweenParams.From.");
        return *this;
    }
    from = value;
    current = value;
    fromSet = true;
    return *this;
}

TweenParams& TweenParams::To(float value) {
    if (toSet) {
        eng::Log::Error("Cannot change TweenParams.To.");
        return *this;
    }
    to = value;
    toSet = true;
    return *this;
}

TweenParams& TweenParams::Duration(float seconds) {
    if (durationSet) {
        eng::Log::Error("Cannot change TweenParams.Duration.");
        return *this;
    }
    duration = seconds;
    durationSet = true;
    return *this;
}

TweenParams& TweenParams::Delay(float seconds) {
    if (delaySet) {
        eng::Log::Error("Cannot change TweenParams.Delay.");
        return *this;
    }
    delay = seconds;
    delaySet = true;
    return *this;
}

TweenParams& TweenParams::Type(QorTweenType type) {
    TweenFunc f = TweenFuncOf(type);
    if (!f) return *this;
    if (funcSet) {
        eng::Log::Error("Cannot change TweenParams.Type");
        return *this;
    }
    func = f;
    funcSet = true;
    return *this;
}

TweenParams& TweenParams::OnStart(Callback callback) {
    if (onStart) {
        eng::Log::Error("Cannot change TweenParams.OnStart");
        return *this;
    }
    onStart = std::move(callback);
    return *this;
}

TweenParams& TweenParams::OnUpdate(ValueCallback callback) {
    if (onUpdate) {
        eng::Log::Error("Cannot change TweenParams.OnUpdate");
        return *this;
    }
    onUpdate = std::move(callback);
    return *this;
}

TweenParams& TweenParams::OnUpdateDelta(ValueCallback callback) {
    if (onUpdateDelta) {
        eng::Log::Error("Cannot change TweenParams.OnUpdateDelta");
        return *this;
    }
    onUpdateDelta = std::move(callback);
    return *this;
}

TweenParams& TweenParams::OnEnd(Callback callback) {
    if (onEnd) {
        eng::Log::Error("Cannot change TweenParams.OnEnd");
        return *this;
    }
    onEnd = std::move(callback);
    return *this;
}
