#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/scene/Ref.h"

namespace eng {

// A callback tied to a node or component: it holds the object weakly and does nothing once
// the object is gone, so listeners, springs, tweens and button handlers can outlive their
// owner safely. Made with Bind:
//   core->GameStateChanged.Subscribe(eng::Bind(this, &UIMenu::_GameStateChanged));
//   spring.OnEnd(eng::Bind(this, [screen](UIMenu& menu) { menu._Close(screen); }));
// A member function is called on the object with the callback's arguments; any other
// callable gets the object first and the callback's arguments after it.
template <class T, class F>
class Bound {
  public:
    Bound(Ref<T> target, F fn) : _target(std::move(target)), _fn(std::move(fn)) {}

    template <class... A>
    void operator()(A&&... args) const {
        if (T* obj = _target.Get()) std::invoke(_fn, *obj, std::forward<A>(args)...);
    }

  private:
    Ref<T> _target;
    F _fn;
};

// Binds `fn` to `obj`, which must live in a world (an object outside one binds to nothing,
// and the callback never runs).
template <class T, class F>
Bound<T, std::decay_t<F>> Bind(T* obj, F&& fn) {
    return Bound<T, std::decay_t<F>>(RefOf(obj), std::forward<F>(fn));
}

}  // namespace eng
