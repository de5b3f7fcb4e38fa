#include "engine/system/Context.h"

#include <atomic>
#include <utility>

namespace eng {
namespace {
Context*& Top() {
    static Context* top = nullptr;
    return top;
}
}  // namespace

Context::Context() : _previous(Top()) {
    Top() = this;
}

Context::~Context() {
    // A destructor may read or even make another value of this context; keep going until
    // none is left. Each value leaves its slot before it is destroyed.
    while (!_order.empty()) {
        const size_t slot = _order.back();
        _order.pop_back();
        std::shared_ptr<void> value = std::move(_values[slot]);
        value.reset();
    }
    // Contexts normally end in the reverse order of their start; one that ends out of turn
    // is taken out of the chain where it stands.
    if (Top() == this) {
        Top() = _previous;
        return;
    }
    for (Context* c = Top(); c; c = c->_previous) {
        if (c->_previous == this) {
            c->_previous = _previous;
            return;
        }
    }
}

Context& Context::Current() {
    Context*& top = Top();
    if (!top) new Context();  // the process's own: it makes itself current and never ends
    return *top;
}

size_t Context::NewSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void* Context::Put(size_t slot, std::shared_ptr<void> value) {
    if (slot >= _values.size()) _values.resize(slot + 1);
    if (!_values[slot]) _order.push_back(slot);
    _values[slot] = std::move(value);
    return _values[slot].get();
}

}  // namespace eng
