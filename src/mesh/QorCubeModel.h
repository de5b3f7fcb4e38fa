#pragma once
#include "mesh/QorProceduralModel.h"

// A box centred on the origin: plain (with tiled texture coordinates) when FilletRadius
// is 0, otherwise with edges rounded into faceted quarter cylinders and corners into
// faceted eighths of a sphere. Out-of-range subdivision and radius are clamped and
// written back.
class QorCubeModel : public eng::ComponentOf<QorCubeModel, QorProceduralModel> {
  public:
    glm::vec3 Size{1.0f, 1.0f, 1.0f};
    float FilletRadius = 0.0f;
    int FilletSubdivision = 1;
    glm::vec2 UVNumTiles{0.0f, 0.0f};

    QorMeshBuilder CreateMeshBuilder() override;
};
