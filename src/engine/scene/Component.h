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
// Component types are numbered on first use, so that finding a component by type compares
// numbers: an exact match is one comparison, and whether one type derives from another is
// asked of dynamic_cast once per pair of types and remembered.
uint32_t NewComponentTypeId();
template <class T>
uint32_t ComponentTypeId() {
    static const uint32_t id = NewComponentTypeId();
    return id;
}
// Rows by concrete type, columns by queried type: -1 not asked yet, 0 no, 1 yes.
// Facts about the program's types, the same for every world; never destroyed, so that a
// world torn down during static destruction still finds its components.
inline std::vector<std::vector<int8_t>>& ComponentTypeRelations() {
    static auto* table = new std::vector<std::vector<int8_t>>();
    return *table;
}
inline int8_t ComponentTypeRelation(uint32_t concrete, uint32_t query) {
    const auto& table = ComponentTypeRelations();
    if (concrete < table.size() && query < table[concrete].size()) return table[concrete][query];
    return -1;
}
void SetComponentTypeRelation(uint32_t concrete, uint32_t query, bool isA);

// What a component type is: its number, and whether it (or a base between it and
// Component) declares Update and FixedUpdate. A name that cannot be taken (overloaded,
// or not public) counts as declared.
struct ComponentType {
    uint32_t id;
    bool hasUpdate;
    bool hasFixedUpdate;
};
template <class T>
ComponentType ComponentTypeOf() {
    bool update = true, fixed = true;
    if constexpr (requires { &T::Update; })
        update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    if constexpr (requires { &T::FixedUpdate; })
        fixed = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    return {ComponentTypeId<T>(), update, fixed};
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
class Component : public std::enable_shared_from_this<Component> {
  public:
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

    // The number of the component's own (most derived) type; 0 before it is attached.
    uint32_t TypeId() const { return _typeId; }

    // This component as a T (its own type or a base), or null.
    template <class T>
    T* As() {
        if constexpr (std::is_base_of_v<Component, T>) {
            const uint32_t query = detail::ComponentTypeId<T>();
            if (_typeId == query) return static_cast<T*>(this);
            if (_typeId == 0) return dynamic_cast<T*>(this);  // not attached: type unknown
            int8_t known = detail::ComponentTypeRelation(_typeId, query);
            if (known < 0) {
                known = dynamic_cast<T*>(this) ? 1 : 0;
                detail::SetComponentTypeRelation(_typeId, query, known);
            }
            return known ? static_cast<T*>(this) : nullptr;
        } else {
            return dynamic_cast<T*>(this);
        }
    }

  private:
    friend class Node;
    friend class World;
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
    uint32_t _typeId = 0;  // the most derived type's number (0 before attaching)
    bool _registered = false;
    bool _hasUpdate = true;  // whether the type overrides Update / FixedUpdate
    bool _hasFixedUpdate = true;
    std::shared_ptr<Component> (*_cloner)(const Component&) = nullptr;
};

}  // namespace eng
