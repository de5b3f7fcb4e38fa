#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/android/JavaValue.h"

namespace eng {

// The game's way into Android's own classes, by name: construct an object, call methods,
// read static fields, call static methods, implement a Java interface with C++ code, and run
// code on the Android user-interface thread. Everywhere but on a device the current bridge is
// a RecordingAndroidBridge, so the Android branches of the game run (and are checked) in tests.
// Misuse (a call on null, a proxy that is not one) is logged and answers null: nothing throws.
class AndroidBridge {
  public:
    using Args = std::vector<JavaValue>;
    // Receives the interface method's name and its arguments; the result goes back to Java.
    using ProxyHandler = std::function<JavaValue(const std::string& method, const Args& args)>;

    // The engine's player class on Android; its static field "currentActivity" is the activity.
    static constexpr const char* PlayerClass = "org.zindle.engine.ZindlePlayer";

    virtual ~AndroidBridge() = default;

    virtual JavaValue New(const std::string& className, const Args& args = {}) = 0;
    virtual JavaValue Call(const JavaValue& object, const std::string& method,
                           const Args& args = {}) = 0;
    virtual JavaValue GetStatic(const std::string& className, const std::string& field) = 0;
    virtual JavaValue CallStatic(const std::string& className, const std::string& method,
                                 const Args& args = {}) = 0;
    // A Java object implementing `interfaceName` whose methods all call `handler`.
    virtual JavaValue Proxy(const std::string& interfaceName, ProxyHandler handler) = 0;
    // Calls activity.runOnUiThread with a runnable that runs `fn`.
    virtual void RunOnUiThread(const JavaValue& activity, std::function<void()> fn);

    // The player's current activity.
    JavaValue CurrentActivity() { return GetStatic(PlayerClass, "currentActivity"); }

    static AndroidBridge& Current();
    // Passing null restores a fresh RecordingAndroidBridge.
    static void SetCurrent(std::shared_ptr<AndroidBridge> bridge);
};

}  // namespace eng
