/*
 * Fills in a tween's settings through chained setters that each accept one value. Plain values are
 * guarded by a flag beside them, which Claim tests and sets; callbacks need no flag, since Fill
 * takes a filled slot as the sign. A refused call still returns the object, so the chain goes on.
 */
#include "anim/TweenParams.h"

#include "engine/system/Log.h"

namespace {

// Values are given once: a second call is refused with the message and keeps the first.
bool Claim(bool& given, const char* message) {
    // The flag, not the value, decides: giving the default explicitly also uses up the one chance.
    if (given) {
        eng::Log::Error(message);
        return false;
    }
    given = true;
    return true;
}

// A callback slot is filled once; an empty callback leaves it open.
template <class F>
void Fill(F& slot, F callback, const char* message) {
    if (slot) {
        eng::Log::Error(message);
        return;
    }
    slot = std::move(callback);
}

}  // namespace

TweenParams& TweenParams::From(float value) {
    if (Claim(fromSet, "Cannot change TweenParams.From.")) {
        from = value;
        // Keeps the last value in step with the new start; otherwise it would stay at its default
        // of 0.
        current = value;
    }
    return *this;
}

TweenParams& TweenParams::To(float value) {
    if (Claim(toSet, "Cannot change TweenParams.To.")) to = value;
    return *this;
}

TweenParams& TweenParams::Duration(float seconds) {
    if (Claim(durationSet, "Cannot change TweenParams.Duration.")) duration = seconds;
    return *this;
}

TweenParams& TweenParams::Delay(float seconds) {
    if (Claim(delaySet, "Cannot change TweenParams.Delay.")) delay = seconds;
    return *this;
}

TweenParams& TweenParams::Type(QorTweenType type) {
    TweenFunc f = TweenFuncOf(type);
    // The function is tested first, so an unknown type does not use up the claim: type 31 yields
    // null, funcSet stays false and a later call can still choose.
    if (f && Claim(funcSet, "Cannot change TweenParams.Type")) func = f;
    return *this;
}

TweenParams& TweenParams::OnStart(Callback callback) {
    Fill(onStart, std::move(callback), "Cannot change TweenParams.OnStart");
    return *this;
}

TweenParams& TweenParams::OnUpdate(ValueCallback callback) {
    Fill(onUpdate, std::move(callback), "Cannot change TweenParams.OnUpdate");
    return *this;
}

TweenParams& TweenParams::OnUpdateDelta(ValueCallback callback) {
    Fill(onUpdateDelta, std::move(callback), "Cannot change TweenParams.OnUpdateDelta");
    return *this;
}

TweenParams& TweenParams::OnEnd(Callback callback) {
    Fill(onEnd, std::move(callback), "Cannot change TweenParams.OnEnd");
    return *this;
}
