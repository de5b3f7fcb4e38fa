#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Subscription.h"
#include "engine/system/PoolAllocator.h"

namespace eng {

// Multicast callback. Listeners run in registration order; a listener may add or remove
// listeners (itself included) while the event is being raised: removed ones are skipped,
// added ones first run on the next Invoke. An event without listeners does nothing.
//
// Two ways to listen:
//   Add(fn)        for as long as the event exists (or until Remove(id));
//   Subscribe(fn)  for as long as the returned handle lives; a component keeps the handle
//                  as a member and is unsubscribed when it goes, with no OnDestroy code.
//
// Listeners belong to this event object, not to its value: a copy of an event starts with
// no listeners. Cloning a component therefore never copies who listens to it, and a clone's
// copy constructor can stay the compiler's own. (Assignment is not offered: it would have to
// either drop or keep the target's listeners, and neither is what a caller expects.)
//
// The listener list lives apart from the event and is kept alive for the length of a call,
// so a listener may even destroy the event's owner at once.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = int;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) = delete;

    Id Add(Listener fn) { return _List().Add(std::move(fn)); }
    [[nodiscard]] Subscription Subscribe(Listener fn) {
        List& list = _List();
        const Id id = list.Add(std::move(fn));
        return Subscription(std::weak_ptr<Subscription::Source>(_list), id);
    }
    void Remove(Id id) {
        if (_list) _list->Unsubscribe(id);
    }
    void Clear() {
        if (_list) _list->Clear();
    }
    bool Empty() const { return Count() == 0; }
    size_t Count() const { return _list ? _list->Count() : 0; }
    void Invoke(Args... args) {
        if (!_list) return;
        std::shared_ptr<List> list = _list;  // outlives the event if a listener destroys it
        list->Invoke(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

  private:
    class List final : public Subscription::Source {
      public:
        Id Add(Listener fn) {
            const Id id = ++_nextId;
            // From the block pool, as the list's room is: components subscribe as they wake,
            // and a level's cubes wake by the dozen.
            auto* stored = new (BlockPool::Allocate(sizeof(Listener))) Listener(std::move(fn));
            _slots.push_back({id, std::unique_ptr<Listener, PoolDelete>(stored), true});
            return id;
        }
        void Unsubscribe(int id) override {
            for (auto& s : _slots)
                if (s.id == id) s.live = false;
            if (_depth == 0) _Compact();
        }
        bool Holds(int id) const override {
            for (auto& s : _slots)
                if (s.id == id) return s.live;
            return false;
        }
        void Clear() {
            for (auto& s : _slots) s.live = false;
            if (_depth == 0) _Compact();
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
                // The listener may add listeners, which can move the vector, but not the
                // function it points to; that is freed only by _Compact, which waits until
                // no call is running. (A copy of the function would allocate whenever its
                // captures outgrow the function's small buffer.)
                Listener* fn = _slots[i].fn.get();
                (*fn)(args...);
            }
            if (--_depth == 0) _Compact();
        }

      private:
        struct PoolDelete {
            void operator()(Listener* fn) const {
                fn->~Listener();
                BlockPool::Free(fn, sizeof(Listener));
            }
        };
        struct Slot {
            Id id;
            std::unique_ptr<Listener, PoolDelete> fn;  // stays in place while the list grows
            bool live;
        };
        void _Compact() {
            std::erase_if(_slots, [](const Slot& s) { return !s.live; });
        }
        PoolVector<Slot> _slots;
        Id _nextId = 0;
        int _depth = 0;
    };

    List& _List() {
        if (!_list) _list = std::allocate_shared<List>(PoolAllocator<List>());
        return *_list;
    }

    std::shared_ptr<List> _list;  // made by the first listener
};

}  // namespace eng
