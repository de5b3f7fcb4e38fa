#pragma once
#include <memory>

namespace eng {

// A weak handle to a node or component. It answers "gone" (Get() == nullptr) once the
// object has been removed from the world, so holders that outlive their target
// (sequences, tween callbacks, other components) never touch freed memory.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(const std::shared_ptr<T>& p) : _p(p), _raw(p.get()) {}
    // Handles to a derived type convert to handles to its bases.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other)
        : _p(other.Weak()), _raw(other.Weak().expired() ? nullptr : other._raw) {}

    // Null once the object has left its world. Removed objects may stay in memory until
    // the end of the frame (so a component that removed itself can finish its call), but
    // they already answer "gone" here. Whether the object still lives is read from its
    // share count without taking a share (the game asks many times a frame); the pointer
    // kept beside the weak one is the object's for as long as that count says it lives.
    T* Get() const {
        if (_p.expired()) return nullptr;
        T* p = _raw;
        if constexpr (requires(const T* t) { t->IsRemoved(); }) {
            if (p && p->IsRemoved()) return nullptr;
        }
        return p;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    void Reset() {
        _p.reset();
        _raw = nullptr;
    }
    const std::weak_ptr<T>& Weak() const { return _p; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

  private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> _p;
    T* _raw = nullptr;
};

// The handle of an object that lives in a world (nodes and components derive from
// enable_shared_from_this). A null pointer gives an empty handle.
template <class T>
Ref<T> RefOf(T* obj) {
    if (!obj) return {};
    auto sp = obj->weak_from_this().lock();
    if (!sp) return {};
    return Ref<T>(std::static_pointer_cast<T>(sp));
}

}  // namespace eng
