#include "engine/android/AndroidBridge.h"

namespace eng {

void AndroidBridge::RunOnUiThread(const JavaValue& activity, std::function<void()> fn) {
    JavaValue runnable =
        Proxy("java.lang.Runnable", [fn = std::move(fn)](const std::string&, const Args&) {
            if (fn) fn();
            return JavaValue{};
        });
    Call(activity, "runOnUiThread", {runnable});
}

// Current and SetCurrent are in RecordingAndroidBridge.cpp, beside the default they make.

}  // namespace eng
