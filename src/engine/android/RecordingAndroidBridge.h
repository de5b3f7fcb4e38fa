#pragma once
#include <deque>
#include <map>
#include <utility>

#include "engine/android/AndroidBridge.h"
#include "engine/scene/Event.h"

namespace eng {

// An Android bridge with no Java behind it: it records every call in order, answers with
// scripted values, and hands out fresh object handles otherwise, so chains such as
// builder.create().show() work unscripted. Proxies keep their C++ handler, and tests invoke
// them as Java would (pressing a dialog button is InvokeProxy(listener, "onClick", ...)).
//
// Code for the user-interface thread runs at once, inside RunOnUiThread, by default: the
// recorded order is then the order of the source. SetQueueUiThread(true) holds it back until
// FlushUiThread(), for tests of what happens before the UI thread gets to run.
class RecordingAndroidBridge : public AndroidBridge {
  public:
    enum class Kind { New, Call, GetStatic, CallStatic, Proxy, RunOnUiThread, ProxyInvoked };

    struct Entry {
        Kind kind;
        std::string target;  // class name, or the label of the object called
        std::string member;  // method, field or interface name
        Args args;
        std::vector<std::string> argTexts;  // arguments as text, objects by label
        JavaValue result;
        // One line: new C(args) | label.method(args) | C.field | C.method(args) |
        // proxy Interface | label.runOnUiThread(java.lang.Runnable) | label.method(args) for
        // a proxy invoked from Java ("<-" in front).
        std::string Text() const;
    };

    RecordingAndroidBridge() = default;

    JavaValue New(const std::string& className, const Args& args = {}) override;
    JavaValue Call(const JavaValue& object, const std::string& method,
                   const Args& args = {}) override;
    JavaValue GetStatic(const std::string& className, const std::string& field) override;
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const Args& args = {}) override;
    JavaValue Proxy(const std::string& interfaceName, ProxyHandler handler) override;
    void RunOnUiThread(const JavaValue& activity, std::function<void()> fn) override;

    // Scripted answers. A static field read, or a call of `method` on objects whose class is
    // `className` (an empty class matches any object), answers `value` from then on.
    void SetStaticField(const std::string& className, const std::string& field, JavaValue value);
    void SetReturn(const std::string& className, const std::string& method, JavaValue value);
    void SetStaticReturn(const std::string& className, const std::string& method, JavaValue value);

    // Calls a proxy's handler as Java would, and records it.
    JavaValue InvokeProxy(const JavaValue& proxy, const std::string& method, const Args& args = {});

    void SetQueueUiThread(bool queue) { _queueUi = queue; }
    // Runs the held user-interface code in order, including code queued meanwhile; returns
    // how many functions ran.
    size_t FlushUiThread();
    size_t PendingUiThread() const { return _uiQueue.size(); }

    const std::vector<Entry>& Entries() const { return _entries; }
    std::vector<std::string> Texts() const;
    // Entries with this member name (method, field or interface), in order.
    std::vector<Entry> EntriesFor(const std::string& member) const;
    void ClearEntries() { _entries.clear(); }

    // The class an object was made as ("android.content.Intent"), or how it was obtained
    // ("create()" for an unscripted result); empty for anything that is not a known object.
    std::string ClassOf(const JavaValue& object) const;
    // "Class#id" for objects, JavaValueText for everything else.
    std::string Label(const JavaValue& value) const;

    // Raised after each entry is recorded (the headless trace listens).
    Event<const Entry&> Recorded;

  private:
    JavaValue MakeObject(const std::string& className);
    void Record(Entry entry);
    std::vector<std::string> ArgTexts(const Args& args) const;

    std::vector<Entry> _entries;
    std::map<int, std::string> _classes;
    std::map<int, ProxyHandler> _proxies;
    std::map<std::pair<std::string, std::string>, JavaValue> _statics;
    std::map<std::pair<std::string, std::string>, JavaValue> _returns;
    std::map<std::pair<std::string, std::string>, JavaValue> _staticReturns;
    std::deque<std::function<void()>> _uiQueue;
    bool _queueUi = false;
    int _nextId = 0;
};

}  // namespace eng
