#pragma once
#include "mesh/QorVerticesProvider.h"

// The outline of a rounded rectangle centred on the origin, sampled at an even spacing
// close to SubdivisionUnitLength, running clockwise from the left end of the top edge,
// each vertex with its outward normal.
class QorRoundedRectangleCurve
    : public eng::ComponentOf<QorRoundedRectangleCurve, QorVerticesProvider> {
  public:
    float SubdivisionUnitLength = 1.0f;
    float SubdivisionUnitOffset = 0.0f;
    float Radius = 1.0f;
    glm::vec2 Size{4.0f, 4.0f};

    std::vector<QorDirectedVertex> CalculateDirectedVertexes() override;

  private:
    static QorDirectedVertex ComputeDirectedVertex(float x, float y, float radius, float length);
};
