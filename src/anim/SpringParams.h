#pragma once
#include "engine/system/PoolFunction.h"

// The settings and running state of one spring (see QorSpring.h). The state is kept
// relative to the target: `position` is the value minus `to`. Builder calls return the
// same object; unlike a tween's, they may be repeated and simply overwrite, except that
// From and To are refused (with an error in the log) once the pair has been frozen.
class SpringParams {
  public:
    // A spring rests once its distance and speed are below these fractions of its span
    // (QorSpring names them SPRING_DISTANCE_THRESHOLD and SPRING_VELOCITY_THRESHOLD).
    static constexpr float REST_VELOCITY_FRACTION = 0.01f;
    static constexpr float REST_DISTANCE_FRACTION = 0.001f;

    // Closures in the block pool: tweens and springs come and go in play.
    using Callback = eng::PoolFunction<void()>;
    using ValueCallback = eng::PoolFunction<void(float)>;

    float from = 0.0f;
    float to = 1.0f;
    bool freezeFromTo = false;
    float stiffness = 5.0f;  // pull towards the target, per step
    float damping = 0.42f;   // fraction of the velocity removed, per step
    Callback onStart;        // once, when the delay has run out
    bool started = false;
    ValueCallback onUpdate;       // the new value, every step
    ValueCallback onUpdateDelta;  // the change of the value in this step
    Callback onEnd;               // once, when the spring has come to rest
    float delay = 0.0f;           // seconds still to wait
    float velocity = 0.0f;        // units per second
    float position = -1.0f;       // value minus target
    float distanceThreshold = 0.001f;
    float velocityThreshold = 0.01f;

    // Both reset `position` to from - to (keeping `velocity`) and rescale the thresholds
    // to the new span |from - to|.
    SpringParams& From(float value);
    SpringParams& To(float value);
    SpringParams& Delay(float seconds);
    SpringParams& Stiffness(float value);
    SpringParams& Damping(float value);
    SpringParams& OnStart(Callback callback);
    SpringParams& OnUpdate(ValueCallback callback);
    SpringParams& OnUpdateDelta(ValueCallback callback);
    SpringParams& OnEnd(Callback callback);
    // Locks from and to; used by the ready-made springs that own those values.
    SpringParams& FreezeFromTo();

  private:
    void Reset();
};
