/*
 * Plays the Java side from tables. Each object is a number from one counter, with its class name
 * kept in _classes, and an answer is looked up among the scripted values before a fresh object is
 * made for it. Calls settle their result first and then go through Record, which stores the entry
 * and raises Recorded, so a listener sees the answer already filled in. Proxy handlers wait under
 * their object's id until InvokeProxy finds them.
 */
#include "engine/android/RecordingAndroidBridge.h"

#include "engine/system/ContextValue.h"
#include "engine/system/Log.h"

namespace eng {
namespace {

// The bridge in use (AndroidBridge::Current) lives here, with the default it starts as.
// In the current context: a fresh recording bridge until another is set.
ContextValue<std::shared_ptr<AndroidBridge>> g_current([] {
    // Two allocations: the outer pointer holds the slot itself, the inner one the bridge that
    // SetCurrent can replace in it.
    return std::make_shared<std::shared_ptr<AndroidBridge>>(
        std::make_shared<RecordingAndroidBridge>());
});
std::shared_ptr<AndroidBridge>& CurrentSlot() {
    return g_current.Get();
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}
}  // namespace

AndroidBridge& AndroidBridge::Current() {
    return *CurrentSlot();
}

void AndroidBridge::SetCurrent(std::shared_ptr<AndroidBridge> bridge) {
    // Null is replaced here because Current dereferences the slot unchecked. The bridge replaced
    // is destroyed if nobody else owns it, so a reference got earlier from Current must not be
    // kept across this call.
    CurrentSlot() = bridge ? std::move(bridge) : std::make_shared<RecordingAndroidBridge>();
}

std::string RecordingAndroidBridge::Entry::Text() const {
    std::string args = "(";
    args += Join(argTexts);
    args += ")";
    switch (kind) {
        case Kind::New:
            return "new " + target + args;
        case Kind::Call:
        case Kind::CallStatic:
            return target + "." + member + args;
        case Kind::GetStatic:
            return target + "." + member;
        case Kind::Proxy:
            return "proxy " + member;
        case Kind::RunOnUiThread:
            return target + ".runOnUiThread(java.lang.Runnable)";
        case Kind::ProxyInvoked:
            return "<- " + target + "." + member + args;
    }
    return {};
}

JavaValue RecordingAndroidBridge::MakeObject(const std::string& className) {
    // Counts before use, so the first object is #1 and 0 keeps its meaning of no object. Ids are
    // not reused, and ClearEntries leaves _classes alone, so older handles keep their labels.
    const int id = ++_nextId;
    _classes[id] = className;
    return JavaObject{id};
}

std::string RecordingAndroidBridge::ClassOf(const JavaValue& object) const {
    if (!IsJavaObject(object)) return {};
    auto it = _classes.find(std::get<JavaObject>(object).id);
    // A handle with an id this bridge did not make has no class, and Label then shows the bare
    // "#7".
    return it == _classes.end() ? std::string() : it->second;
}

std::string RecordingAndroidBridge::Label(const JavaValue& value) const {
    if (!IsJavaObject(value)) return JavaValueText(value);
    return ClassOf(value) + JavaValueText(value);
}

std::vector<std::string> RecordingAndroidBridge::ArgTexts(const Args& args) const {
    std::vector<std::string> out;
    out.reserve(args.size());
    for (const auto& a : args) out.push_back(Label(a));
    return out;
}

void RecordingAndroidBridge::Record(Entry entry) {
    // Callers leave argTexts empty; the labels are made here, in one place for every kind of
    // entry.
    entry.argTexts = ArgTexts(entry.args);
    _entries.push_back(std::move(entry));
    // Copy: a listener may call the bridge, which can move the vector.
    Entry recorded = _entries.back();
    // Runs after the entry is stored, so bridge calls made by a listener are recorded behind it.
    Recorded.Invoke(recorded);
}

JavaValue RecordingAndroidBridge::New(const std::string& className, const Args& args) {
    JavaValue object = MakeObject(className);
    Record({Kind::New, className, "", args, {}, object});
    return object;
}

JavaValue RecordingAndroidBridge::Call(const JavaValue& object, const std::string& method,
                                       const Args& args) {
    // A string, number or boolean counts as null here too. The entry is still recorded, with
    // "null" as its target, so a test can find the call.
    if (!IsJavaObject(object)) {
        Log::Error("AndroidBridge: " + method + " called on null");
        Record({Kind::Call, "null", method, args, {}, {}});
        return {};
    }
    const std::string cls = ClassOf(object);
    JavaValue result;
    // The exact class wins over the empty, match-any class; only then is an object made. An
    // unscripted create() answers an object of class "create()", labelled for example
    // "create()#4", and that is the class name to script for calls on it. Each unscripted call
    // makes a new object, and a scripted null counts as an answer.
    if (auto it = _returns.find({cls, method}); it != _returns.end())
        result = it->second;
    else if (auto any = _returns.find({"", method}); any != _returns.end())
        result = any->second;
    else
        result = MakeObject(method + "()");
    Record({Kind::Call, Label(object), method, args, {}, result});
    return result;
}

JavaValue RecordingAndroidBridge::GetStatic(const std::string& className,
                                            const std::string& field) {
    JavaValue result;
    if (auto it = _statics.find({className, field}); it != _statics.end()) {
        result = it->second;
    } else {
        // The same field gives the same object every time, as it would in Java.
        result = MakeObject(className + "." + field);
        _statics[{className, field}] = result;
    }
    Record({Kind::GetStatic, className, field, {}, {}, result});
    return result;
}

JavaValue RecordingAndroidBridge::CallStatic(const std::string& className,
                                             const std::string& method, const Args& args) {
    JavaValue result;
    // Needs the exact class; there is no match-any entry as in Call. Unscripted, method get of
    // class C answers an object labelled like "C.get()#5".
    if (auto it = _staticReturns.find({className, method}); it != _staticReturns.end())
        result = it->second;
    else
        result = MakeObject(className + "." + method + "()");
    Record({Kind::CallStatic, className, method, args, {}, result});
    return result;
}

JavaValue RecordingAndroidBridge::Proxy(const std::string& interfaceName, ProxyHandler handler) {
    JavaValue object = MakeObject(interfaceName);
    // Stored before Record, so a listener can already invoke the new proxy. The interface name is
    // recorded as the member, which lets EntriesFor find it.
    _proxies[std::get<JavaObject>(object).id] = std::move(handler);
    Record({Kind::Proxy, "", interfaceName, {}, {}, object});
    return object;
}

// Unlike the base version, this makes no Runnable proxy, so it adds no Proxy entry and uses up no
// id.
void RecordingAndroidBridge::RunOnUiThread(const JavaValue& activity, std::function<void()> fn) {
    if (!IsJavaObject(activity)) {
        Log::Error("AndroidBridge: runOnUiThread called on null");
        Record({Kind::RunOnUiThread, "null", "runOnUiThread", {}, {}, {}});
        return;
    }
    // Recorded before fn runs, so whatever fn calls on the bridge comes after this entry. An empty
    // fn is recorded as well.
    Record({Kind::RunOnUiThread, Label(activity), "runOnUiThread", {}, {}, {}});
    if (!fn) return;
    // Switching queueing off does not run what is already held; that still waits for
    // FlushUiThread.
    if (_queueUi)
        _uiQueue.push_back(std::move(fn));
    else
        fn();
}

size_t RecordingAndroidBridge::FlushUiThread() {
    size_t ran = 0;
    while (!_uiQueue.empty()) {
        auto fn = std::move(_uiQueue.front());
        // Taken off the queue before it runs, since fn may queue more. If A queues B while
        // running, the loop goes on to B and returns 2.
        _uiQueue.pop_front();
        fn();
        ++ran;
    }
    return ran;
}

JavaValue RecordingAndroidBridge::InvokeProxy(const JavaValue& proxy, const std::string& method,
                                              const Args& args) {
    auto it = IsJavaObject(proxy) ? _proxies.find(std::get<JavaObject>(proxy).id) : _proxies.end();
    if (it == _proxies.end()) {
        Log::Error("AndroidBridge: " + Label(proxy) + " is not a proxy; " + method +
                   " not delivered");
        return {};
    }
    // Recorded before the handler runs, so the handler's own calls follow it; the entry's result
    // stays null whatever the handler returns.
    Record({Kind::ProxyInvoked, Label(proxy), method, args, {}, {}});
    // Copy: the handler may create proxies, which can rehash the map.
    ProxyHandler handler = it->second;
    return handler ? handler(method, args) : JavaValue{};
}

void RecordingAndroidBridge::SetStaticField(const std::string& className, const std::string& field,
                                            JavaValue value) {
    // Also replaces an object that GetStatic made and remembered for this field.
    _statics[{className, field}] = std::move(value);
}

void RecordingAndroidBridge::SetReturn(const std::string& className, const std::string& method,
                                       JavaValue value) {
    _returns[{className, method}] = std::move(value);
}

void RecordingAndroidBridge::SetStaticReturn(const std::string& className,
                                             const std::string& method, JavaValue value) {
    _staticReturns[{className, method}] = std::move(value);
}

std::vector<std::string> RecordingAndroidBridge::Texts() const {
    std::vector<std::string> out;
    out.reserve(_entries.size());
    for (const auto& e : _entries) out.push_back(e.Text());
    return out;
}

std::vector<RecordingAndroidBridge::Entry> RecordingAndroidBridge::EntriesFor(
    const std::string& member) const {
    std::vector<Entry> out;
    // Copies, so the result outlives ClearEntries and later recording.
    for (const auto& e : _entries)
        if (e.member == member) out.push_back(e);
    return out;
}

}  // namespace eng
