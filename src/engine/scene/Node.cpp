/*
 * Implements the scene tree: parent and child links, active flags, lookups by name, transforms
 * worked out from the local values, and the attaching of components. Roots live in the world's own
 * list, so code that edits siblings picks either that or the parent's children. World matrices,
 * positions and rotations are computed by walking up the parents on each call, which lets local
 * values be written directly with nothing to refresh. Changes to the tree update the node's own
 * links and flags first and then notify the world.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace eng {

Node::~Node() = default;

namespace {
// One count for every world, so that versions never repeat between nodes of different
// worlds either.
uint64_t g_lastStamp = 0;
}  // namespace

// Gives the node a new version and marks the same number on it and its ancestors as their subtree
// version. For a chain A, B, C, stamping C changes C's own version but the subtree versions of all
// three. The shape version moves only when shape is set.
void Node::Stamp(Node* node, bool shape) {
    if (!node) return;
    const uint64_t stamp = ++g_lastStamp;
    node->_version = stamp;
    for (Node* n = node; n; n = n->_parent) {
        n->_subtreeVersion = stamp;
        if (shape) n->_shapeSubtreeVersion = stamp;
    }
}

void Node::UpdateActiveInHierarchy() {
    // Needs the parent's flag to be up to date, so changes are worked downwards from the node that
    // changed. Switching a child on under an inactive parent leaves its result false and ends
    // here.
    const bool active = _activeSelf && !_removed && (!_parent || _parent->_activeInHierarchy);
    if (active == _activeInHierarchy) return;  // then the subtree's flags stand as well
    _activeInHierarchy = active;
    for (auto& c : _children) c->UpdateActiveInHierarchy();
}

void Node::TagChanged() {
    if (_world) _world->SceneChanged(this);
}

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    UpdateActiveInHierarchy();
    if (_world && !_removed) {
        _world->SceneChanged(this);
        _world->Refresh(this);
    }
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this || _removed) return;
    for (Node* p = parent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    // Read before relinking, because these values come from the chain of parents that is about to
    // change.
    glm::vec3 wp = Position();
    glm::quat wr = Rotation();
    glm::vec3 ws = LossyScale();

    // Holds the node alive while it is in neither list.
    std::shared_ptr<Node> self = shared_from_this();
    auto& from = _parent ? _parent->_children : _world->_roots;
    std::erase(from, self);
    // Stamp climbs the parent links, so the old ancestors must be reached before this link is
    // overwritten.
    if (_parent) Stamp(_parent, true);  // the subtree it leaves changes too
    _parent = parent;
    (parent ? parent->_children : _world->_roots).push_back(self);
    UpdateActiveInHierarchy();
    _world->SceneChanged(this);

    if (worldPositionStays) {
        // These setters convert through the new parent, so the link must already be in place.
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1);
        // A world scale of 6 under a parent scale of 2 becomes 3. An axis where the parent's scale
        // is 0 cannot be divided and takes the world value as it is.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    _world->Refresh(this);
}

// Takes the first matching child at each level and never backtracks: with two children named "a",
// "a/b" searches only the first. An empty path gives null, and a trailing slash is ignored.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->_children)
            if (!c->_removed && c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Node*>(cur);
}

// Depth first: a match deep under the first child wins over the second child itself. A removed
// node hides its whole subtree.
Node* Node::FindDeep(std::string_view n) const {
    for (auto& c : _children) {
        if (c->_removed) continue;
        if (c->name == n) return c.get();
        if (Node* d = c->FindDeep(n)) return d;
    }
    return nullptr;
}

Node* Node::CreateChild(const std::string& childName) {
    return _world->CreateNode(childName, this);
}

int Node::SiblingIndex() const {
    auto& list = _parent ? _parent->_children : _world->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _world->_roots;
    int cur = SiblingIndex();
    if (cur < 0) return;
    auto self = list[cur];
    list.erase(list.begin() + cur);
    // Clamped to the list without this node, so index is the final place: among four siblings,
    // moving the first to 3 puts it last.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, self);
    _world->SceneChanged(this);
}

std::string Node::Path() const {
    std::string p = name;
    for (const Node* n = _parent; n; n = n->_parent) p = n->name + "/" + p;
    return p;
}

// Scaling the columns applies scale before rotation: with x scale 2 and a quarter turn about z,
// the point (1, 0, 0) lands at (0, 2, 0) plus the position.
glm::mat4 Node::LocalMatrix() const {
    glm::mat4 m = glm::mat4_cast(localRotation);
    m[0] *= localScale.x;
    m[1] *= localScale.y;
    m[2] *= localScale.z;
    m[3] = glm::vec4(localPosition, 1.0f);
    return m;
}

glm::mat4 Node::LocalToWorld() const {
    glm::mat4 m = LocalMatrix();
    for (const Node* n = _parent; n; n = n->_parent) m = n->LocalMatrix() * m;
    return m;
}

glm::mat4 Node::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

// The node's own rotation and scale do not move its origin, so the parent's matrix is enough.
glm::vec3 Node::Position() const {
    return _parent ? glm::vec3(_parent->LocalToWorld() * glm::vec4(localPosition, 1.0f))
                   : localPosition;
}

void Node::SetPosition(const glm::vec3& p) {
    localPosition = _parent ? glm::vec3(_parent->WorldToLocal() * glm::vec4(p, 1.0f)) : p;
}

// Combines rotations alone and ignores scale, so under uneven scales it can differ from the axes
// of LocalToWorld.
glm::quat Node::Rotation() const {
    glm::quat q = localRotation;
    for (const Node* n = _parent; n; n = n->_parent) q = n->localRotation * q;
    return q;
}

void Node::SetRotation(const glm::quat& r) {
    // Takes the parent's turn out first: a world angle of 90 degrees under a parent at 30 about
    // the same axis leaves 60. Normalising keeps rounding errors from building up.
    localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * r) : r;
}

// Multiplies axis by axis without regard to rotation. Under a parent scaled (2, 1, 1), a child
// turned 90 degrees about z still reports 2 on x, though its matrix stretches its y axis.
glm::vec3 Node::LossyScale() const {
    glm::vec3 s = localScale;
    for (const Node* n = _parent; n; n = n->_parent) s *= n->localScale;
    return s;
}

glm::vec3 Node::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Node::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}
// Uses rotation only, so neither position nor scale affects the direction.
glm::vec3 Node::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}
glm::vec3 Node::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}

Component* Node::AttachComponent(std::shared_ptr<Component> c,
                                 std::shared_ptr<Component> (*cloner)(const Component&),
                                 detail::ComponentCalls calls) {
    c->_node = this;
    c->_cloner = cloner;
    c->_hasUpdate = calls.hasUpdate;
    c->_hasFixedUpdate = calls.hasFixedUpdate;
    c->_listed = calls.listed;
    _world->ComponentsChanged(this, c.get());
    // Taken before the move below empties c.
    Component* raw = c.get();
    _components.push_back(std::move(c));
    // Runs parallel to _components, index for index, so DetachComponent must erase from both.
    _componentTypes.push_back(raw->_typeId);
    _world->Register(raw);
    _world->RefreshComponent(raw);
    return raw;
}

void Node::DetachComponent(const Component* c) {
    for (size_t i = 0; i < _components.size(); ++i)
        if (_components[i].get() == c) {
            _components.erase(_components.begin() + std::ptrdiff_t(i));
            _componentTypes.erase(_componentTypes.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Copies through the function stored when the source was attached, since its concrete type is not
// known here. The copy receives the same function and call flags, so it can be cloned in turn.
Component* Node::CloneComponentFrom(const Component& source) {
    std::shared_ptr<Component> copy = source._cloner ? source._cloner(source) : nullptr;
    if (!copy) {
        Log::Error("A component of node " + source.node()->Path() + " cannot be copied.");
        return nullptr;
    }
    return AttachComponent(std::move(copy), source._cloner,
                           {source._hasUpdate, source._hasFixedUpdate, source._listed});
}

void Node::StartSequence(Sequence seq) {
    if (_removed) return;
    _world->StartSequence(weak_from_this(), this, std::move(seq), [](const void* owner) {
        return static_cast<const Node*>(owner)->IsDestroyed();
    });
}

}  // namespace eng
