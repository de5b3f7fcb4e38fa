/*
 * Builds a node's mesh from a derived model's builder and clears it again on destruction. The
 * builder passes by move from CreateMeshBuilder through the node's modifiers, and its contents end
 * up in the mesh held by the filter.
 */
#include "mesh/QorProceduralModel.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/Node.h"
#include "engine/system/Log.h"
#include "mesh/QorMeshModifier.h"

void QorProceduralModel::Awake() {
    BuildMesh(false);
}

void QorProceduralModel::OnDestroy() {
    if (!node()) return;
    auto* filter = node()->GetComponent<eng::MeshFilter>();
    // Only the node's own copy goes; a mesh shared with other nodes stays theirs.
    if (filter && filter->OwnsMesh()) filter->SetSharedMesh(nullptr);
}

void QorProceduralModel::BuildMesh(bool isEditor) {
    // Each modifier receives the previous one's result, so the order in which GetComponents lists
    // them matters.
    QorMeshBuilder mb = CreateMeshBuilder();
    if (node())
        for (QorMeshModifier* modifier : node()->GetComponents<QorMeshModifier>())
            mb = modifier->Modify(std::move(mb));

    auto* filter = node() ? node()->GetComponent<eng::MeshFilter>() : nullptr;
    if (!filter) {
        eng::Log::Error("MeshFilter not found on " + (node() ? node()->Path() : std::string("?")) +
                        "; the procedural mesh is not written.");
        return;
    }
    std::shared_ptr<eng::Mesh> mesh = isEditor ? filter->sharedMesh() : filter->mesh();
    // A new mesh is given to the filter before it is filled; both pointers refer to the same
    // object.
    if (!mesh) {
        mesh = std::make_shared<eng::Mesh>();
        filter->SetMesh(mesh);
    }
    mb.MoveInto(*mesh);
}
