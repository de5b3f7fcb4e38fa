#pragma once
#include <memory>
#include <utility>

namespace eng {

// The handle of one listener of an Event (what Event::Subscribe returns). The listener stays
// registered while the handle lives: destroying the handle (or the component that holds it)
// unsubscribes, so no component has to remember to remove its listeners in OnDestroy.
//
// The handle refers to the event's listener list weakly: an event that went first (its owner
// destroyed) leaves a handle that does nothing. Unsubscribing during a call of the event is
// safe; the listener is skipped from then on.
//
// Copying a handle gives an empty one, like copying an event: a cloned component keeps its
// settings but listens to nothing until it subscribes for itself. Moving hands the listener
// over.
class Subscription {
  public:
    // What an event's listener list offers its handles.
    class Source {
      public:
        virtual void Unsubscribe(int id) = 0;
        virtual bool Holds(int id) const = 0;

      protected:
        ~Source() = default;
    };

    Subscription() = default;
    Subscription(std::weak_ptr<Source> source, int id) : _source(std::move(source)), _id(id) {}
    Subscription(const Subscription&) {}
    Subscription(Subscription&& other) noexcept
        : _source(std::move(other._source)), _id(std::exchange(other._id, 0)) {
        other._source.reset();
    }
    Subscription& operator=(const Subscription&) = delete;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _source = std::move(other._source);
            other._source.reset();
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Unsubscribes now; the handle is empty afterwards.
    void Reset() {
        if (auto source = _source.lock()) source->Unsubscribe(_id);
        _source.reset();
        _id = 0;
    }
    // True while the listener is registered with an event that still exists.
    bool Active() const {
        auto source = _source.lock();
        return source && source->Holds(_id);
    }
    explicit operator bool() const { return Active(); }

  private:
    std::weak_ptr<Source> _source;
    int _id = 0;
};

}  // namespace eng
