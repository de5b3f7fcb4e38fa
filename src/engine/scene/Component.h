#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Sequence.h"

namespace eng {

class Node;
class World;
class Component;

namespace detail {
// Component types are numbered on first use, each number knowing its base type's, so that
// finding a component by type compares numbers: an exact match is one comparison, and
// whether one type derives from another is a walk up the chain of bases (a few steps; the
// hierarchy is shallow). The chain is exact because every component class names its own
// type and its direct base by deriving from ComponentOf<Self, Base>. Component itself is
// number 1 from the start (0 is no type).
inline constexpr uint32_t kComponentTypeId = 1;
uint32_t NewComponentTypeId(uint32_t baseId);
template <class T>
uint32_t ComponentTypeId() {
    static_assert(std::is_same_v<typename T::ComponentSelf, T>,
                  "a component class derives from eng::ComponentOf<itself, its base>");
    if constexpr (std::is_same_v<T, Component>) {
        return kComponentTypeId;
    } else {
        static const uint32_t id = NewComponentTypeId(ComponentTypeId<typename T::ComponentBase>());
        return id;
    }
}
// Each type's base type's number, indexed by type number; Component's is 0, which ends the
// chain. Facts about the program's types, the same for every world; never destroyed, so
// that a world torn down during static destruction still finds its components.
inline std::vector<uint32_t>& ComponentBaseIds() {
    static auto* bases = new std::vector<uint32_t>{0, 0};  // 0 is no type, 1 Component
    return *bases;
}
// Whether the type numbered `concrete` is the type numbered `query` or derives from it.
inline bool ComponentTypeIs(const std::vector<uint32_t>& bases, uint32_t concrete, uint32_t query) {
    for (uint32_t t = concrete; t != 0; t = bases[t])
        if (t == query) return true;
    return false;
}

// Whether a component type (or a base between it and Component) declares Update and
// FixedUpdate. A name that cannot be taken (overloaded, or not public) counts as declared.
struct ComponentCalls {
    bool hasUpdate;
    bool hasFixedUpdate;
    bool listed;  // the type asks to be in its world's list (World::ListedComponents)
};
template <class T>
ComponentCalls ComponentCallsOf() {
    static_assert(std::is_same_v<typename T::ComponentSelf, T>,
                  "a component class derives from eng::ComponentOf<itself, its base>");
    bool update = true, fixed = true;
    if constexpr (requires { &T::Update; })
        update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    if constexpr (requires { &T::FixedUpdate; })
        fixed = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    bool listed = false;
    if constexpr (requires { T::kListedInWorld; }) listed = T::kListedInWorld;
    return {update, fixed, listed};
}
}  // namespace detail

// Behaviour attached to a node. Calls, all on the main thread:
//   Awake      once, when the node is first active in the hierarchy after creation/cloning
//   OnEnable   after Awake, and whenever the component becomes live again
//   Start      once, before the first Update (or FixedUpdate)
//   Update     every frame; FixedUpdate every fixed step
//   OnDisable  when it stops being live; OnDestroy when removed (if it had woken)
// "Live" means: enabled, node active in hierarchy, not removed. Inactive nodes get no calls.
// Cloning copies a component with its copy constructor; a component that holds handles to
// other nodes should look them up again in Awake, since copies keep the template's handles.
// Events and subscription handles copy empty, so a clone listens to nothing and nobody
// listens to it until it subscribes for itself.
//
// A component class derives from ComponentOf<Self, Base> (Base: Component or another
// component class) rather than from its base directly: that is how a component knows its
// own type, and how finding a component by type knows every type it may be asked for.
class Component : public std::enable_shared_from_this<Component> {
  public:
    using ComponentSelf = Component;

    Component() = default;
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    Node* node() const { return _node; }
    World* world() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyPending || _removed; }
    bool IsRemoved() const { return _removed; }  // gone from the world (not just marked)

    // Runs the sequence's first step now; it ends silently when this component is removed.
    void StartSequence(Sequence seq);
    void StopAllSequences();

    template <class T>
    T* GetComponent() const;

    // The number of the component's own (most derived) type, known from construction.
    uint32_t TypeId() const { return _typeId; }

    // This component as a T (its own type or a base), or null.
    template <class T>
    T* As() {
        static_assert(std::is_base_of_v<Component, T>, "components are asked for as components");
        const uint32_t query = detail::ComponentTypeId<T>();
        if (_typeId == query || detail::ComponentTypeIs(detail::ComponentBaseIds(), _typeId, query))
            return static_cast<T*>(this);
        return nullptr;
    }

  private:
    friend class Node;
    friend class World;
    template <class Self, class Base>
    friend class ComponentOf;
    Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;  // OnEnable called and OnDisable not yet
    bool _destroyPending = false;
    bool _removed = false;
    uint64_t _order = 0;              // creation order, for Update order
    size_t _updateSlot = size_t(-1);  // slots in the world's call lists
    size_t _fixedSlot = size_t(-1);
    size_t _listSlot = size_t(-1);
    uint32_t _typeId = detail::kComponentTypeId;  // the most derived type's number
    bool _registered = false;
    bool _hasUpdate = true;  // whether the type overrides Update / FixedUpdate
    bool _hasFixedUpdate = true;
    bool _listed = false;  // in the world's list of listed components
    std::shared_ptr<Component> (*_cloner)(const Component&) = nullptr;
};

// The base of every component class: `class Spin : public eng::ComponentOf<Spin>`, or for a
// component that extends another, `class Label : public eng::ComponentOf<Label, Graphic>`.
// It adds no data; its constructors pass their arguments on to Base and then record Self as
// the object's type (the most derived class's record comes last), so a component knows its
// type from construction, before it is attached and in its copies. A subclass's
// constructors name it as their base: `Label(const Label& o) : ComponentOf(o)`; it
// is never made on its own.
template <class Self, class Base = Component>
class ComponentOf : public Base {
    static_assert(std::is_base_of_v<Component, Base>, "a component extends a component");

  public:
    using ComponentSelf = Self;
    using ComponentBase = Base;

    // Public, so that a subclass may inherit them (`using ComponentOf::ComponentOf;`).
    template <class... A>
    requires std::is_constructible_v<Base, A&&...> ComponentOf(A&&... args)
        : Base(std::forward<A>(args)...) {
        Component::_typeId = detail::ComponentTypeId<Self>();
    }
    ComponentOf(const ComponentOf& other) : Base(other) {
        Component::_typeId = detail::ComponentTypeId<Self>();
    }
};

}  // namespace eng
