#pragma once
#include "mesh/QorMeshModifier.h"

// Repeats the mesh in a grid centred where the single model was: x first, then y, then z.
class QorArrayModifier : public eng::ComponentOf<QorArrayModifier, QorMeshModifier> {
  public:
    int InstancesX = 1;
    int InstancesY = 1;
    int InstancesZ = 1;
    glm::vec3 Distance{1.0f, 1.0f, 1.0f};

    QorMeshBuilder Modify(QorMeshBuilder mb) override;
};
