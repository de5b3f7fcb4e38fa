#pragma once
#include "engine/scene/Ref.h"
#include "mesh/QorProceduralModel.h"
#include "mesh/QorVerticesProvider.h"

// A lathed shape: turns a provider's stored outline (x = radius, y = height) around the
// y axis, closed below by a fan to the model's origin and above by a fan to a point
// ClosingHeight above the last ring's centre.
class QorRotatingVerticesModel
    : public eng::ComponentOf<QorRotatingVerticesModel, QorProceduralModel> {
  public:
    int Subdivision = 8;
    float ClosingHeight = 0.0f;
    eng::Ref<QorVerticesProvider> VerticesProvider;

    QorMeshBuilder CreateMeshBuilder() override;
};
