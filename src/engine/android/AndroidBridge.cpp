#include "engine/android/AndroidBridge.h"

#include "engine/android/RecordingAndroidBridge.h"
#include "engine/system/ContextValue.h"

namespace eng {
namespace {
// In the current context: a fresh recording bridge until another is set.
ContextValue<std::shared_ptr<AndroidBridge>> g_current([] {
    return std::make_shared<std::shared_ptr<AndroidBridge>>(
        std::make_shared<RecordingAndroidBridge>());
});
std::shared_ptr<AndroidBridge>& CurrentSlot() {
    return g_current.Get();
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
