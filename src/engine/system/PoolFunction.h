#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/system/BlockPool.h"

namespace eng {

template <class Signature>
class PoolFunction;

// A callable object, like std::function, whose closure lives in the block pool: callbacks
// made in frames of play (a tween's or a spring's) capture handles and values past the few
// bytes std::function keeps in place, and would go to the heap each time. Copies copy the
// closure; an empty one (default, null, or made from an empty std::function or a null
// function pointer) tests false and must not be called.
template <class R, class... Args>
class PoolFunction<R(Args...)> {
  public:
    PoolFunction() noexcept = default;
    PoolFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, PoolFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    PoolFunction(F&& f) {
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(f)) return;  // an empty std::function, a null pointer
        }
        static_assert(alignof(D) <= BlockPool::kGranule, "over-aligned closure");
        _closure = new (BlockPool::Allocate(sizeof(D))) D(std::forward<F>(f));
        _ops = &kOps<D>;
    }

    PoolFunction(const PoolFunction& other) {
        if (other._ops) {
            _closure = other._ops->copy(other._closure);
            _ops = other._ops;
        }
    }
    PoolFunction(PoolFunction&& other) noexcept
        : _closure(std::exchange(other._closure, nullptr)),
          _ops(std::exchange(other._ops, nullptr)) {}
    PoolFunction& operator=(const PoolFunction& other) {
        if (this != &other) *this = PoolFunction(other);
        return *this;
    }
    PoolFunction& operator=(PoolFunction&& other) noexcept {
        if (this != &other) {
            Clear();
            _closure = std::exchange(other._closure, nullptr);
            _ops = std::exchange(other._ops, nullptr);
        }
        return *this;
    }
    PoolFunction& operator=(std::nullptr_t) noexcept {
        Clear();
        return *this;
    }
    ~PoolFunction() { Clear(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }

    R operator()(Args... args) const { return _ops->call(_closure, std::forward<Args>(args)...); }

  private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void* (*copy)(const void*);
        void (*destroy)(void*) noexcept;
    };
    template <class D>
    static R Call(void* closure, Args&&... args) {
        return (*static_cast<D*>(closure))(std::forward<Args>(args)...);
    }
    template <class D>
    static void* Copy(const void* closure) {
        return new (BlockPool::Allocate(sizeof(D))) D(*static_cast<const D*>(closure));
    }
    template <class D>
    static void Destroy(void* closure) noexcept {
        static_cast<D*>(closure)->~D();
        BlockPool::Free(closure, sizeof(D));
    }
    template <class D>
    static constexpr Ops kOps{&Call<D>, &Copy<D>, &Destroy<D>};

    void Clear() noexcept {
        // Taken out first: the closure's destructor may drop the last handle to whatever
        // holds this object.
        void* closure = std::exchange(_closure, nullptr);
        if (const Ops* ops = std::exchange(_ops, nullptr)) ops->destroy(closure);
    }

    void* _closure = nullptr;
    const Ops* _ops = nullptr;
};

}  // namespace eng
