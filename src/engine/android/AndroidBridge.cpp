#include "engine/android/AndroidBridge.h"

#include "engine/android/RecordingAndroidBridge.h"

namespace eng {
namespace {
std::shared_ptr<AndroidBridge>& CurrentSlot() {
    static std::shared_ptr<AndroidBridge> current = std::make_shared<RecordingAndroidBridge>();
    return current;
}
}  // namespace

void AndroidBridge::RunOnUiThread(const JavaValue& activity, std::function<void()> fn) {
    JavaValue runnable =
        Proxy("java.lang.Runnable", [fn = std::move(fn)](const std::string&, const Args&) {
            if (fn) fn();
            return JavaValue{};
        });
    Call(activity, "runOnUiThread", {runnable});
}

AndroidBridge& AndroidBridge::Current() {
    return *CurrentSlot();
}

void AndroidBridge::SetCurrent(std::shared_ptr<AndroidBridge> bridge) {
    CurrentSlot() = bridge ? std::move(bridge) : std::make_shared<RecordingAndroidBridge>();
}

}  // namespace eng
