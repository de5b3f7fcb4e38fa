#pragma once
#include "mesh/QorProceduralModel.h"

// A cone from a base circle around BottomCenter to Tip, with its base disc.
class QorConeModel : public eng::ComponentOf<QorConeModel, QorProceduralModel> {
  public:
    glm::vec3 BottomCenter{0.0f, 0.0f, 0.0f};
    glm::vec3 Tip{0.0f, 1.0f, 0.0f};
    float Radius = 1.0f;
    int Subdivision = 8;

    QorMeshBuilder CreateMeshBuilder() override;
};
