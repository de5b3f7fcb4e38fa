#pragma once
#include <cstdint>

#include "engine/scene/World.h"

namespace eng {

// A value worked out from the shape of a world's tree (which nodes have which components,
// who is whose parent), kept until the world's TreeVersion changes: a component's answer to
// a question it is asked many times a frame. Pointers into the tree kept in it stay valid,
// since removing anything changes the version. A copy (a cloned component's) works it out
// again.
template <class T>
class TreeMemo {
  public:
    TreeMemo() = default;
    TreeMemo(const TreeMemo&) {}
    TreeMemo& operator=(const TreeMemo&) {
        _world = nullptr;
        return *this;
    }

    // The kept value while the world's tree stands, else what make() returns now (kept).
    template <class F>
    const T& Get(const World* world, F&& make) {
        if (!world || world != _world || world->TreeVersion() != _version) {
            _value = make();
            _world = world;
            _version = world ? world->TreeVersion() : 0;
        }
        return _value;
    }

  private:
    const World* _world = nullptr;
    uint64_t _version = 0;
    T _value{};
};

}  // namespace eng
