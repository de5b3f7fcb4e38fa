/*
 * Sweeps an outline into rings of vertices, bottom cap first, then one band per outline step, then
 * the top cap. A missing provider or an empty outline yields an empty builder.
 */
#include "mesh/QorRotatingVerticesModel.h"

#include <cmath>

QorMeshBuilder QorRotatingVerticesModel::CreateMeshBuilder() {
    QorMeshBuilder mb;
    QorVerticesProvider* provider = VerticesProvider.Get();
    if (!provider) return mb;
    const std::vector<QorDirectedVertex>& outline = provider->ProvideDirectedVertices();
    if (outline.empty()) return mb;

    std::vector<glm::vec3> ring = QorMeshBuilder::GroundCircleVertices(
        std::fabs(outline[0].Vertex.x), Subdivision, outline[0].Vertex.y);
    mb.CloseRing(ring, {0, 0, 0}, true);
    glm::vec3 center(0, outline[0].Vertex.y, 0);
    std::vector<glm::vec3> next;
    glm::vec3 nextCenter;
    for (size_t i = 1; i < outline.size(); ++i) {
        const glm::vec3& cur = outline[i].Vertex;
        const glm::vec3& prev = outline[i - 1].Vertex;
        // ExtendRing takes differences, not absolute values: going from (2, 0) to (3, 1) raises
        // the ring by 1 and widens it by 1.
        mb.ExtendRing(ring, center, {0, cur.y - prev.y, 0}, std::fabs(cur.x) - std::fabs(prev.x),
                      next, nextCenter);
        ring = std::move(next);
        center = nextCenter;
    }
    mb.CloseRing(ring, center + glm::vec3(0, ClosingHeight, 0), false);
    return mb;
}
