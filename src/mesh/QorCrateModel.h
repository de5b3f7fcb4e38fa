#pragma once
#include <vector>

#include "mesh/QorProceduralModel.h"

// A box whose faces each carry a recessed panel inside a flat frame, with chamfered edges
// and cut corners. One face is built in a local frame and turned into place; the edge
// strips and corner triangles are completed by symmetry.
class QorCrateModel : public eng::ComponentOf<QorCrateModel, QorProceduralModel> {
  public:
    glm::vec3 Size{1.0f, 1.0f, 1.0f};
    float InnerRectDepth = 0.05f;
    float InnerRectSizeShrink = 0.1f;
    float Bevel = 0.05f;

    QorMeshBuilder CreateMeshBuilder() override;

  private:
    // One face (built facing -z in the plane z = -faceSize.z / 2, then turned), and its
    // four outer frame corners turned the same way.
    QorMeshBuilder BuildFace(const glm::vec3& faceSize, const glm::quat& rotation,
                             std::vector<glm::vec3>& vertices) const;
};
