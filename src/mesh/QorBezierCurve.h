#pragma once
#include <vector>

#include "mesh/QorVerticesProvider.h"

class QorBezierCurve;

// Authoring helper: lays out a closed curve's points and handles as a rounded rectangle,
// running clockwise from the left end of the top edge (so the curve's normals face out).
struct RoundedRectangleTool {
    float Radius = 1.0f;
    glm::vec2 Size{4.0f, 4.0f};

    void Apply(QorBezierCurve& curve) const;
};

// A chain of cubic Bezier segments. Segment i runs from Points[i] to Points[i + 1] (the
// last one back to Points[0] when IsCircle) with handles Handles[2i] and Handles[2i + 1].
class QorBezierCurve : public eng::ComponentOf<QorBezierCurve, QorVerticesProvider> {
  public:
    RoundedRectangleTool RoundedRectangle;
    int Subdivision = 4;  // samples inside each segment
    std::vector<glm::vec2> Points{{0.0f, 0.0f}, {0.0f, 1.0f}};
    std::vector<glm::vec2> Handles{{1.0f, 0.0f}, {1.0f, 1.0f}};
    bool IsCircle = false;

    // Turns a tangent (x, y, 0) into the normal on its left, (-y, x, 0).
    static glm::quat TangentToNormal();

    // Enough points, and two handles per segment.
    bool Valid() const;
    // Authoring edits of Points and Handles; the stored list is not recomputed.
    void AddPoint();
    void TryRemovePoint();

    std::vector<QorDirectedVertex> CalculateDirectedVertexes() override;

  private:
    static QorDirectedVertex Bezier(const glm::vec2& start, const glm::vec2& handleStart,
                                    const glm::vec2& handleEnd, const glm::vec2& end, float t);
};
