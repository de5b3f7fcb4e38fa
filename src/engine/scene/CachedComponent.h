#pragma once
#include <cstdint>

#include "engine/scene/Node.h"

namespace eng {

// A component of type T on a node, looked up once and kept while the node stands: for
// components that ask a node for the same component every frame. Whatever could change
// the answer (a component added to or removed from the node, the node removed) gives the
// node a new Version, and the next Get looks again, so the pointer handed out is never one
// to a component that has left the world. A copy (a cloned component's) starts empty.
template <class T>
class CachedComponent {
  public:
    CachedComponent() = default;
    CachedComponent(const CachedComponent&) {}
    CachedComponent& operator=(const CachedComponent&) {
        _node = nullptr;
        return *this;
    }

    // What node->GetComponent<T>() answers now.
    T* Get(const Node* node) {
        if (!node) return nullptr;
        if (node != _node || node->Version() != _version) {
            _found = node->GetComponent<T>();
            _node = node;
            _version = node->Version();
        }
        return _found;
    }

  private:
    const Node* _node = nullptr;
    uint64_t _version = 0;
    T* _found = nullptr;
};

}  // namespace eng
