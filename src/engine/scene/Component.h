#pragma once
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/Sequence.h"

namespace eng {

class Node;
class World;

// Behaviour attached to a node. Calls, all on the main thread:
//   Awake      once, when the node is first active in the hierarchy after creation/cloning
//   OnEnable   after Awake, and whenever the component becomes live again
//   Start      once, before the first Update (or FixedUpdate)
//   Update     every frame; FixedUpdate every fixed step
//   OnDisable  when it stops being live; OnDestroy when removed (if it had woken)
// "Live" means: enabled, node active in hierarchy, not removed. Inactive nodes get no calls.
// Cloning copies a component with its copy constructor; a component that holds handles to
// other nodes should look them up again in Awake, since copies keep the template's handles.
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
    uint64_t _order = 0;            // creation order, for Update order
    size_t _regIndex = size_t(-1);  // slot in the world's update list
    std::shared_ptr<Component> (*_cloner)(const Component&) = nullptr;
};

}  // namespace eng
