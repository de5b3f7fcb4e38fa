/*
 * Raises a ground circle band by band from -Height / 2 to Height / 2, then caps the first and last
 * rings.
 */
#include "mesh/QorCylinderModel.h"

QorMeshBuilder QorCylinderModel::CreateMeshBuilder() {
    if (RotationSegments < 3) RotationSegments = 3;
    if (HeightSegments < 1) HeightSegments = 1;
    QorMeshBuilder mb;
    const std::vector<glm::vec3> bottom =
        QorMeshBuilder::GroundCircleVertices(Radius, RotationSegments, Height * -0.5f);
    const glm::vec3 d(0, Height / static_cast<float>(HeightSegments), 0);
    std::vector<glm::vec3> prev = bottom;
    for (int i = 0; i < HeightSegments; ++i) {
        std::vector<glm::vec3> next(prev.size());
        for (size_t k = 0; k < prev.size(); ++k) next[k] = prev[k] + d;
        mb.Bridge(prev, next, true, false);
        prev = std::move(next);
    }
    // prev now holds the top ring. The circle's order makes an unreversed fan face down, so only
    // the top cap is reversed.
    if (HasCaps) {
        mb.AddPlane(bottom, false);
        mb.AddPlane(prev, true);
    }
    return mb;
}
