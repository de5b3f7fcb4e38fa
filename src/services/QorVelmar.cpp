/*
 * Offers platform queries, a layer-mask test, and scene helpers that destroy nodes or spell out a
 * node's path.
 */
#include "services/QorVelmar.h"

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Platform.h"

bool QorVelmar::IsAndroidOrIOS() {
    return eng::Platform::IsAndroidOrIOS();
}
bool QorVelmar::IsEditor() {
    return eng::Platform::IsEditor();
}

bool QorVelmar::LayerBelongToMask(int layer, uint32_t mask) {
    // The & 31 keeps the shift within the 32-bit range, where a larger one would be undefined.
    // Layer 33 tests bit 1.
    return (mask & (1u << (static_cast<uint32_t>(layer) & 31u))) != 0;
}

void QorVelmar::DestroyChildren(eng::Node* parent, const std::optional<std::string>& childName) {
    if (!parent) return;
    std::vector<eng::Ref<eng::Node>> doomed;
    // Without childName every child matches; an empty string still filters and matches only
    // children whose name is empty.
    for (const auto& child : parent->Children())
        if (!childName || child->name == *childName) doomed.push_back(child->ref());
    for (auto& ref : doomed)
        if (eng::Node* n = ref.Get()) EditorAwareDestroy(n);
}

void QorVelmar::EditorAwareDestroy(eng::Node* node) {
    // A node that belongs to no world is left alone.
    if (!node || !node->world()) return;
    if (IsEditor())
        node->world()->DestroyImmediate(node);
    else
        node->world()->Destroy(node);
}

std::string QorDebugging::GetNodeNameHierarchy(const eng::Node* node) {
    std::string out;
    // Walks from the node up to the root and puts each name in front: "Node", then "Child > Node",
    // then "Root > Child > Node". A null node gives "".
    for (const eng::Node* n = node; n; n = n->Parent())
        out = out.empty() ? n->name : n->name + " > " + out;
    return out;
}
