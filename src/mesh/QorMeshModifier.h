#pragma once
#include "engine/scene/Component.h"
#include "mesh/QorMeshBuilder.h"

// A step in a model's build: receives the builder so far and returns the builder to
// continue with. Modifiers on a node run in the node's component order.
class QorMeshModifier : public eng::ComponentOf<QorMeshModifier> {
  public:
    virtual QorMeshBuilder Modify(QorMeshBuilder mb) { return mb; }
    void Awake() override {}
};
