#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace eng {

// Multicast callback. Listeners run in registration order; a listener may add or remove
// listeners (itself included) while the event is being raised: removed ones are skipped,
// added ones first run on the next Invoke.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = int;

    Id Add(Listener fn) {
        Id id = ++_nextId;
        _slots.push_back({id, std::move(fn), true});
        return id;
    }
    void Remove(Id id) {
        for (auto& s : _slots)
            if (s.id == id) s.live = false;
        if (_depth == 0) Compact();
    }
    void Clear() {
        for (auto& s : _slots) s.live = false;
        if (_depth == 0) Compact();
    }
    bool Empty() const {
        for (auto& s : _slots)
            if (s.live) return false;
        return true;
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& s : _slots) n += s.live ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        const size_t n = _slots.size();
        ++_depth;
        for (size_t i = 0; i < n; ++i) {
            if (!_slots[i].live) continue;
            // Copy: the listener may add listeners, which can move the vector.
            Listener fn = _slots[i].fn;
            fn(args...);
        }
        if (--_depth == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

  private:
    struct Slot {
        Id id;
        Listener fn;
        bool live;
    };
    void Compact() {
        std::erase_if(_slots, [](const Slot& s) { return !s.live; });
    }
    std::vector<Slot> _slots;
    Id _nextId = 0;
    int _depth = 0;
};

}  // namespace eng
