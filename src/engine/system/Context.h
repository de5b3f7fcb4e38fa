#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

// Everything a running game keeps outside its scene, in one object that is set up and torn
// down as one:
//   - the platform facts and handlers (Platform: which platform, folders, address opener,
//     quit, clipboard),
//   - the screen size and safe area (Screen),
//   - the random generator (Random),
//   - the key-value store in use (KeyValueStore::Current),
//   - the audio mixer (AudioMixer::Current),
//   - the Android bridge (AndroidBridge::Current),
//   - the current world (World::Current),
//   - and the state of the layers above the runtime, which they declare as ContextValue
//     statics in their own files (the outside services in use, the chosen language, the
//     share sheet, the privacy-notice hook, ...).
// The static accessors of those classes are thin forwarders to the current context, so call
// sites stay as they were while the state itself lives here.
//
// One context is current at a time. The process starts with one of its own (never destroyed,
// so nothing depends on the order of static destruction). A game session constructs a fresh
// one, which is current for its life; when it goes, its values go with it, newest first, and
// the context before it is current again. So a second game in the same process starts from
// exactly the state the first did, and nothing a game set outlives it.
//
// Not in it: the log (Log), which is the process's diagnostic channel rather than game state;
// whoever adds a sink removes it, and a test's capture may span several games. And the static
// events (KeyValueStore::Written, Platform::UrlOpened, ...): their listeners are owned by
// whoever subscribed (the headless driver unsubscribes when it ends).
class Context {
  public:
    // Makes the new, empty context current: every value starts from its default.
    Context();
    // Destroys this context's values (newest first, while it is still current, so their
    // destructors see it) and makes the previous context current again.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& Current();

    // ---- for ContextValue ----
    // A slot number for one declared value; each is handed out once per process.
    static size_t NewSlot();
    // The value in `slot`, or null when this context has not made it yet.
    void* Find(size_t slot) const { return slot < _values.size() ? _values[slot].get() : nullptr; }
    // Keeps `value` in `slot` for the life of this context; returns it.
    void* Put(size_t slot, std::shared_ptr<void> value);
    // How many values this context holds (tests).
    size_t ValueCount() const { return _order.size(); }

  private:
    Context* _previous = nullptr;
    std::vector<std::shared_ptr<void>> _values;  // by slot
    std::vector<size_t> _order;                  // slots in the order their values were made
};

}  // namespace eng
