#pragma once
#include <cstdint>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace eng {

// A component of type T on a node, looked up once and kept while the world's tree stands:
// for components that ask a node for the same component every frame. Any change that could
// change the answer (a component added or removed, a node removed) changes the world's
// TreeVersion, and the next Get looks again, so the pointer handed out is never one to a
// component that has left the world. A copy (a cloned component's) starts empty.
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
        const World* world = node->world();
        const uint64_t version = world ? world->TreeVersion() : 0;
        if (node != _node || version != _version || !world) {
            _found = node->GetComponent<T>();
            _node = node;
            _version = version;
        }
        return _found;
    }

  private:
    const Node* _node = nullptr;
    uint64_t _version = 0;
    T* _found = nullptr;
};

}  // namespace eng
