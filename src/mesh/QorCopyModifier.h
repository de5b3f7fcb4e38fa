#pragma once
#include "engine/scene/Ref.h"
#include "mesh/QorMeshModifier.h"
#include "mesh/QorVerticesProvider.h"

// Replaces the mesh by one copy per directed vertex of a provider, each copy turned so
// that its up axis follows the vertex's direction and moved to the vertex.
class QorCopyModifier : public eng::ComponentOf<QorCopyModifier, QorMeshModifier> {
  public:
    eng::Ref<QorVerticesProvider> VerticesProvider;

    QorMeshBuilder Modify(QorMeshBuilder mb) override;
};
