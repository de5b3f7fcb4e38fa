/*
 * Numbers component types and passes a component's changes and sequences on to the world of its
 * node. A component without a node has no world: its enabled flag is still stored, but sequences
 * are dropped.
 */
#include "engine/scene/Component.h"

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace eng {

namespace detail {
// The table starts with two entries, so the first type registered gets number 2. Its index is its
// number, so entries must never be removed or reordered.
uint32_t NewComponentTypeId(uint32_t baseId) {
    auto& bases = ComponentBaseIds();
    bases.push_back(baseId);
    return uint32_t(bases.size() - 1);
}
}  // namespace detail

World* Component::world() const {
    return _node ? _node->world() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_node && _node->_world && !_removed) {
        _node->_world->ComponentsChanged(_node, this);
        _node->_world->RefreshComponent(this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_removed && _node && _node->ActiveInHierarchy();
}

void Component::StartSequence(Sequence seq) {
    World* w = world();
    if (!w || _removed) return;
    // The check casts back to the very type passed as owner, and is true from the moment
    // destruction is marked.
    w->StartSequence(weak_from_this(), this, std::move(seq), [](const void* owner) {
        return static_cast<const Component*>(owner)->IsDestroyed();
    });
}

void Component::StopAllSequences() {
    if (World* w = world()) w->StopSequences(this);
}

}  // namespace eng
