/*
 * Drives Java-style calls through a recording bridge and checks what it wrote down and what it
 * answered. ShowDialog plays the client: it fetches the activity, hands a function to the
 * user-interface thread and builds a dialog there with two proxy listeners. The tests read the
 * entries back as text or by method name, and invoke the proxies themselves to take Java's part.
 * Objects carry a running number in their text, such as #2, so the expected strings depend on the
 * exact order of calls. The last two tests cover the base class's way of running a function and
 * the shared current bridge.
 */
#include <gtest/gtest.h>

#include "engine/android/AndroidBridge.h"
#include "engine/android/RecordingAndroidBridge.h"
#include "engine/system/Log.h"

using eng::AndroidBridge;
using eng::JavaObject;
using eng::JavaValue;
using eng::RecordingAndroidBridge;

namespace {

using Texts = std::vector<std::string>;

using Listeners = std::pair<JavaValue, JavaValue>;

// A two-button dialog built the way the game builds it; `listeners` receives each button's
// listener once the user-interface thread has run.
void ShowDialog(AndroidBridge& bridge, std::vector<std::string>& log, Listeners& listeners) {
    JavaValue activity = bridge.CurrentActivity();
    // The activity is copied into the function, while the bridge, the log and the listeners are
    // held by reference. With a queueing bridge the function runs after ShowDialog has returned,
    // so the caller must keep those three alive until then, and `listeners` stays unset until the
    // function has run.
    bridge.RunOnUiThread(activity, [&bridge, &log, &listeners, activity] {
        auto listener = [&log](std::string name) {
            // The button's name is copied because the callback outlives this function's locals;
            // `log` still refers to the caller's vector, which must exist whenever a button is
            // pressed.
            return [&log, name](const std::string& method, const AndroidBridge::Args& args) {
                log.push_back(name + " " + method + " " + std::to_string(args.size()));
                return JavaValue{};
            };
        };
        JavaValue builder = bridge.New("android/app/AlertDialog$Builder", {activity});
        bridge.Call(builder, "setTitle", {std::string("Privacy")});
        listeners.first =
            bridge.Proxy("android.content.DialogInterface$OnClickListener", listener("ok"));
        bridge.Call(builder, "setPositiveButton", {std::string("OK"), listeners.first});
        bridge.Call(builder, "setCancelable", {true});
        listeners.second =
            bridge.Proxy("android.content.DialogInterface$OnClickListener", listener("policy"));
        bridge.Call(builder, "setNegativeButton",
                    {std::string("Privacy Policy"), listeners.second});
        // The dialog answered by "create" is the receiver of "show", so the recorded text begins
        // with create()#9 and not with the builder.
        bridge.Call(bridge.Call(builder, "create"), "show");
    });
}

TEST(RecordingAndroidBridge, RecordsTheSequenceAndDeliversProxyCallbacks) {
    RecordingAndroidBridge bridge;
    std::vector<std::string> pressed;
    Listeners listeners;
    ShowDialog(bridge, pressed, listeners);
    // Queueing is off here, so the function already ran inside ShowDialog and both listeners are
    // set.
    auto [ok, policy] = listeners;
    const std::string activity = "org.zindle.engine.ZindlePlayer.currentActivity#1";
    const std::string builder = "android/app/AlertDialog$Builder#2";
    const std::string listener = "android.content.DialogInterface$OnClickListener";
    // Ignored results use up numbers too: activity 1, builder 2, setTitle's result 3, first proxy
    // 4, setPositiveButton 5, setCancelable 6, second proxy 7, setNegativeButton 8, dialog 9. One
    // more object made along the way would shift every number after it.
    EXPECT_EQ(bridge.Texts(),
              (Texts{
                  "org.zindle.engine.ZindlePlayer.currentActivity",
                  activity + ".runOnUiThread(java.lang.Runnable)",
                  "new android/app/AlertDialog$Builder(" + activity + ")",
                  builder + ".setTitle(\"Privacy\")",
                  "proxy " + listener,
                  builder + ".setPositiveButton(\"OK\", " + listener + "#4)",
                  builder + ".setCancelable(true)",
                  "proxy " + listener,
                  builder + ".setNegativeButton(\"Privacy Policy\", " + listener + "#7)",
                  builder + ".create()",
                  "create()#9.show()",
              }));
    EXPECT_TRUE(pressed.empty());

    // Java calls back with the dialog and the button index.
    JavaValue dialog = bridge.EntriesFor("create")[0].result;
    // Pressed in the opposite order to their creation, to show that each proxy reaches its own
    // handler. The 2 in the expected texts is the argument count, dialog plus index.
    bridge.InvokeProxy(policy, "onClick", {dialog, -2});
    bridge.InvokeProxy(ok, "onClick", {dialog, -1});
    EXPECT_EQ(pressed, (Texts{"policy onClick 2", "ok onClick 2"}));
    EXPECT_EQ(bridge.Texts().back(), "<- " + listener + "#4.onClick(create()#9, -1)");
}

TEST(RecordingAndroidBridge, QueuedUiThreadRunsOnlyOnFlushInOrder) {
    RecordingAndroidBridge bridge;
    bridge.SetQueueUiThread(true);
    std::vector<std::string> pressed;
    Listeners listeners;
    ShowDialog(bridge, pressed, listeners);
    JavaValue activity = bridge.CurrentActivity();
    std::vector<int> order;
    bridge.RunOnUiThread(activity, [&] {
        order.push_back(1);
        bridge.RunOnUiThread(activity, [&] { order.push_back(3); });  // queued meanwhile
    });
    bridge.RunOnUiThread(activity, [&] { order.push_back(2); });
    EXPECT_TRUE(bridge.EntriesFor("setTitle").empty());
    // The dialog and the two functions above are waiting; the nested one does not count yet,
    // because the function that queues it has not run.
    EXPECT_EQ(bridge.PendingUiThread(), 3u);

    // Work queued during a flush joins that same flush, behind what was already waiting. The
    // dialog, 1, 2 and then 3 run, which makes four although three were pending.
    EXPECT_EQ(bridge.FlushUiThread(), 4u);
    EXPECT_EQ(bridge.EntriesFor("setTitle").size(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bridge.PendingUiThread(), 0u);
}

TEST(RecordingAndroidBridge, ScriptedAnswersAndStableStatics) {
    RecordingAndroidBridge bridge;
    bridge.SetStaticField("android.content.Intent", "ACTION_SEND",
                          std::string("android.intent.action.SEND"));
    bridge.SetStaticReturn("android.net.Uri", "parse", JavaObject{500});
    bridge.SetReturn("android.content.Intent", "getType", std::string("image/*"));
    bridge.SetReturn("", "hashCode", 77);

    JavaValue intent = bridge.New("android.content.Intent");
    bridge.Call(intent, "setAction", {bridge.GetStatic("android.content.Intent", "ACTION_SEND")});
    JavaValue uri = bridge.CallStatic("android.net.Uri", "parse", {std::string("/data/tmp.png")});
    EXPECT_EQ(uri, JavaValue(JavaObject{500}));
    bridge.Call(intent, "putExtra",
                {bridge.GetStatic("android.content.Intent", "EXTRA_STREAM"), uri});
    bridge.Call(intent, "putExtra",
                {bridge.GetStatic("android.content.Intent", "EXTRA_TEXT"),
                 std::string("I did it \"fast\"\n#Zindle")});
    EXPECT_EQ(bridge.Call(intent, "getType"), JavaValue(std::string("image/*")));
    EXPECT_EQ(bridge.Call(intent, "hashCode"), JavaValue(77));
    EXPECT_EQ(bridge.Call(uri, "getType").index(), 5u);  // only intents were scripted

    auto puts = bridge.EntriesFor("putExtra");
    ASSERT_EQ(puts.size(), 2u);
    // Scripted answers use no number here: the intent is 1, setAction's result 2, EXTRA_STREAM 3,
    // the first putExtra's result 4, and so EXTRA_TEXT is 5. Quotes and line breaks inside a
    // string argument are escaped in the text.
    EXPECT_EQ(puts[1].Text(),
              "android.content.Intent#1.putExtra(android.content.Intent.EXTRA_TEXT#5, "
              "\"I did it \\\"fast\\\"\\n#Zindle\")");
    EXPECT_EQ(bridge.EntriesFor("setAction")[0].argTexts,
              (Texts{"\"android.intent.action.SEND\""}));
    // The same static field is the same object each time.
    EXPECT_EQ(bridge.GetStatic("android.content.Intent", "EXTRA_TEXT"),
              bridge.EntriesFor("EXTRA_TEXT")[0].result);
}

TEST(RecordingAndroidBridge, MisuseIsLoggedAndAnswersNull) {
    RecordingAndroidBridge bridge;
    int errors = 0;
    // Adds one for an Error and nothing for other levels. The sink refers to a local, so it has to
    // be removed before the test ends.
    int sink = eng::Log::AddSink(
        [&](eng::LogLevel l, const std::string&) { errors += l == eng::LogLevel::Error; });
    EXPECT_EQ(bridge.Call(JavaValue{}, "show"), JavaValue{});
    EXPECT_EQ(bridge.Call(JavaObject{0}, "show"), JavaValue{});
    EXPECT_EQ(bridge.InvokeProxy(bridge.New("java.lang.Object"), "onClick"), JavaValue{});
    bool ran = false;
    bridge.RunOnUiThread(JavaValue{}, [&] { ran = true; });
    eng::Log::RemoveSink(sink);
    // One error for each misuse: a call on an empty value, a call on object 0, invoking an object
    // that is no proxy, and running a function without an activity.
    EXPECT_EQ(errors, 4);
    EXPECT_FALSE(ran);
}

// A bridge that builds runOnUiThread from a Runnable proxy, as a device bridge does.
class ProxyRunnableBridge : public RecordingAndroidBridge {
  public:
    void RunOnUiThread(const JavaValue& activity, std::function<void()> fn) override {
        // The qualified call skips the recorder's own override, so the function is wrapped in a
        // proxy by the base class instead of being run or queued by the recorder.
        AndroidBridge::RunOnUiThread(activity, std::move(fn));
    }
};

TEST(AndroidBridge, RunOnUiThreadPassesARunnableThatRunsTheFunction) {
    ProxyRunnableBridge bridge;
    bool ran = false;
    bridge.RunOnUiThread(bridge.CurrentActivity(), [&] { ran = true; });
    auto calls = bridge.EntriesFor("runOnUiThread");
    ASSERT_EQ(calls.size(), 1u);
    // The activity took number 1, which leaves 2 for the Runnable.
    EXPECT_EQ(calls[0].argTexts, (Texts{"java.lang.Runnable#2"}));
    EXPECT_FALSE(ran);
    // Recording the call does not run the function; that takes Java's side calling "run" on the
    // proxy.
    bridge.InvokeProxy(calls[0].args[0], "run");
    EXPECT_TRUE(ran);
}

TEST(AndroidBridge, CurrentIsRecordingByDefaultAndNullRestoresIt) {
    auto* first = dynamic_cast<RecordingAndroidBridge*>(&AndroidBridge::Current());
    ASSERT_NE(first, nullptr);
    auto mine = std::make_shared<RecordingAndroidBridge>();
    AndroidBridge::SetCurrent(mine);
    AndroidBridge::Current().New("android.content.Intent");
    EXPECT_EQ(mine->Entries().size(), 1u);
    AndroidBridge::SetCurrent(nullptr);
    auto* fresh = dynamic_cast<RecordingAndroidBridge*>(&AndroidBridge::Current());
    ASSERT_NE(fresh, nullptr);
    // `mine` still owns its bridge, so the new one cannot have been given the same address, and
    // differing pointers do mean a different object.
    EXPECT_NE(fresh, mine.get());
    EXPECT_TRUE(fresh->Entries().empty());
}

}  // namespace
