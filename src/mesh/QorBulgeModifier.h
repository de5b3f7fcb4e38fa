#pragma once
#include "mesh/QorMeshModifier.h"

// Swells the mesh in x and z around y = 0 along a parabola: by 1 + Strength / 10 at
// y = 0, falling to no change at y = +-Height / 2 and beyond.
class QorBulgeModifier : public eng::ComponentOf<QorBulgeModifier, QorMeshModifier> {
  public:
    float Height = 1.0f;
    float Strength = 10.0f;

    QorMeshBuilder Modify(QorMeshBuilder mb) override;
};
