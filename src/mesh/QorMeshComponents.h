#pragma once
#include <utility>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

// Models and the point cache need a mesh filter and a renderer on their node. Adding a
// component through this helper adds whichever of the two is missing first, so the
// holder exists before the component wakes.
inline void QorRequireMeshHolder(eng::Node* node) {
    if (!node->GetComponent<eng::MeshFilter>()) node->AddComponent<eng::MeshFilter>();
    if (!node->GetComponent<eng::MeshRenderer>()) node->AddComponent<eng::MeshRenderer>();
}

template <class T, class... A>
T* QorAddMeshComponent(eng::Node* node, A&&... args) {
    QorRequireMeshHolder(node);
    return node->AddComponent<T>(std::forward<A>(args)...);
}
