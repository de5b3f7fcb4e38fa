#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Tag.h"
#include "engine/system/Math.h"
#include "engine/system/PoolAllocator.h"

namespace eng {

class World;

namespace detail {
// One type asked of many components in a row: its number and the chain of base numbers
// fetched once, so that each component costs a comparison or a short walk.
template <class T>
struct ComponentTypeQuery {
    uint32_t id = ComponentTypeId<T>();
    const std::vector<uint32_t>* bases = &ComponentBaseIds();
    // Whether a component of the given type is a T.
    bool Of(uint32_t type) const { return ComponentTypeIs(*bases, type, id); }
};
}  // namespace detail

// A scene node: name, tag, layer, active flag, ordered children, a local transform and
// components. Nodes are owned by their world (roots) or their parent; hold a Ref<Node>
// across frames, never a raw pointer.
class Node : public std::enable_shared_from_this<Node> {
  public:
    std::string name;
    Tag tag{this};
    int layer = 0;  // 0..31
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    ~Node();

    World* world() const { return _world; }
    Ref<Node> ref() { return RefOf(this); }

    // Activity
    bool ActiveSelf() const { return _activeSelf; }
    // Kept up to date as the node, its ancestors or its place in the tree change, so asking
    // costs nothing (the game asks for every node of every pass).
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyPending || _removed; }
    bool IsRemoved() const { return _removed; }  // gone from the world (not just marked)
    // Change whenever the world's TreeVersion changes for this node itself (its place,
    // activity, tag or components, its removal) / for anything in its subtree (the node, its
    // children and theirs). Never the same for two nodes, of whichever world: what is
    // worked out from a node's or subtree's shape may be kept while the number stands. A
    // node made later, even at the same address, has new ones.
    uint64_t Version() const { return _version; }
    uint64_t SubtreeVersion() const { return _subtreeVersion; }
    // Changes with SubtreeVersion, except for components of types the world does not
    // watch (World::ShapeVersion).
    uint64_t ShapeSubtreeVersion() const { return _shapeSubtreeVersion; }

    // Hierarchy
    Node* Parent() const { return _parent; }
    // Keeps the local transform unless worldPositionStays, which keeps the world pose.
    void SetParent(Node* parent, bool worldPositionStays = false);
    const PoolVector<std::shared_ptr<Node>>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    Node* Child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
    // Direct child by name; "a/b/c" walks down through children. Inactive nodes included.
    Node* Find(std::string_view path) const;
    // Depth-first search of the whole subtree (excluding this node).
    Node* FindDeep(std::string_view name) const;
    Node* CreateChild(const std::string& name);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    std::string Path() const;  // names from the root, joined by '/'

    // Transform
    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& worldPosition);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& worldRotation);
    glm::vec3 LossyScale() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 LocalEulerAngles() const { return math::ToEuler(localRotation); }
    void SetLocalEulerAngles(const glm::vec3& e) { localRotation = math::Euler(e); }

    // Components
    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // Calls fn(T*) for each of the node's components that is a T and not removed, in order.
    template <class T, class F>
    void ForEachComponent(F&& fn) const;
    const PoolVector<std::shared_ptr<Component>>& Components() const { return _components; }
    // Adds a copy of another node's component (what cloning does for each component).
    Component* CloneComponentFrom(const Component& source);

    // Sequences owned by the node (dropped when it is removed).
    void StartSequence(Sequence seq);

  private:
    friend class World;
    friend class Component;
    friend class Tag;
    explicit Node(World* world, std::string nodeName) : name(std::move(nodeName)), _world(world) {}
    Component* AttachComponent(std::shared_ptr<Component> c,
                               std::shared_ptr<Component> (*cloner)(const Component&),
                               detail::ComponentCalls calls);
    void DetachComponent(const Component* c);
    // The component at index i as a T, or null (also when it is removed). Whether it is a T
    // comes from its type number alone (no need to reach the component itself, which lies
    // elsewhere in memory).
    template <class T>
    T* Cast(const detail::ComponentTypeQuery<T>& query, size_t i) const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;
    // Recomputes the cached activity from the parent's, and the subtree's where it changed.
    void UpdateActiveInHierarchy();
    void TagChanged();
    // Gives the node a new version, and it and its ancestors a new subtree version (and a
    // new shape subtree version when `shape`).
    static void Stamp(Node* node, bool shape);

    World* _world;
    Node* _parent = nullptr;
    PoolVector<std::shared_ptr<Node>> _children;
    PoolVector<std::shared_ptr<Component>> _components;
    PoolVector<uint32_t> _componentTypes;  // each component's type number, beside it
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // _activeSelf of this node and every ancestor, not removed
    bool _destroyPending = false;
    bool _removed = false;
    uint64_t _version = 0;
    uint64_t _subtreeVersion = 0;
    uint64_t _shapeSubtreeVersion = 0;
};

// ---- templates ----

namespace detail {
template <class T>
std::shared_ptr<Component> CloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::allocate_shared<T>(PoolAllocator<T>(), static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
}  // namespace detail

template <class T, class... A>
T* Node::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    // From the block pool: components such as tweens come and go in play.
    auto c = std::allocate_shared<T>(PoolAllocator<T>(), std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), &detail::CloneAs<T>, detail::ComponentCallsOf<T>());
    return raw;
}

template <class T>
T* Node::Cast(const detail::ComponentTypeQuery<T>& query, size_t i) const {
    if (!query.Of(_componentTypes[i])) return nullptr;
    Component* c = _components[i].get();
    return c->_removed ? nullptr : static_cast<T*>(c);
}

template <class T>
T* Node::GetComponent() const {
    const detail::ComponentTypeQuery<T> query;
    for (size_t i = 0, n = _components.size(); i < n; ++i)
        if (T* t = Cast(query, i)) return t;
    return nullptr;
}

template <class T, class F>
void Node::ForEachComponent(F&& fn) const {
    const detail::ComponentTypeQuery<T> query;
    for (size_t i = 0; i < _components.size(); ++i)
        if (T* t = Cast(query, i)) fn(t);
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
}

template <class T>
void Node::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    const detail::ComponentTypeQuery<T> query;
    for (size_t i = 0, n = _components.size(); i < n; ++i)
        if (T* t = Cast(query, i)) {
            out.push_back(t);
            if (first) return;
        }
    for (auto& ch : _children) {
        ch->CollectInChildren(out, includeInactive, first);
        if (first && !out.empty()) return;
    }
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
        if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _node ? _node->GetComponent<T>() : nullptr;
}

}  // namespace eng
