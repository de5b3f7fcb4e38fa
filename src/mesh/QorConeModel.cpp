/*
 * Lays out the base ring at the origin, places it, then closes it with a disc and sides.
 */
#include "mesh/QorConeModel.h"

QorMeshBuilder QorConeModel::CreateMeshBuilder() {
    QorMeshBuilder mb;
    std::vector<glm::vec3> ring = QorMeshBuilder::GroundCircleVertices(Radius, Subdivision, 0);
    const glm::quat q = eng::math::FromToRotation({0, 1, 0}, Tip - BottomCenter);
    // The turn is about the origin, so it must come before the move.
    for (auto& p : ring) p = q * p + BottomCenter;
    mb.AddPlane(ring, false);
    mb.CloseRing(ring, Tip, false);
    return mb;
}
