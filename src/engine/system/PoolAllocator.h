#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include "engine/system/BlockPool.h"

namespace eng {

// A standard allocator over BlockPool, for std::allocate_shared and containers of small
// objects made in frames of play. Types aligned beyond BlockPool::kGranule use the heap.
template <class T>
class PoolAllocator {
  public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if constexpr (alignof(T) > BlockPool::kGranule)
            return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (alignof(T) > BlockPool::kGranule)
            ::operator delete(p, std::align_val_t(alignof(T)));
        else
            BlockPool::Free(p, n * sizeof(T));
    }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

// A list whose room comes from the block pool: the lists of nodes and components that grow
// as play makes and drops them.
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace eng
