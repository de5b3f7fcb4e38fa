#pragma once
#include "engine/scene/Component.h"
#include "mesh/QorMeshBuilder.h"

// Base of the models that compute their node's mesh. At creation the model fills a
// builder, hands it through every QorMeshModifier on the node and writes the result into
// the node's own mesh (normals and bounds recalculated). Needs a MeshFilter on the node
// (see QorAddMeshComponent).
class QorProceduralModel : public eng::ComponentOf<QorProceduralModel> {
  public:
    void Awake() override;
    void OnDestroy() override;

    // Rebuilds into the filter's shared mesh, as the authoring command does.
    void BuildMeshInEditor() { BuildMesh(true); }
    void BuildMesh(bool isEditor);

    // The filled builder before modifiers; public so tools and tests can inspect it.
    virtual QorMeshBuilder CreateMeshBuilder() { return {}; }
};
