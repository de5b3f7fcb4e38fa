/*
 * Stamps transformed clones into a fresh builder, so a provider with no vertices yields an empty
 * mesh.
 */
#include "mesh/QorCopyModifier.h"

QorMeshBuilder QorCopyModifier::Modify(QorMeshBuilder mb) {
    QorVerticesProvider* provider = VerticesProvider.Get();
    if (!provider) return mb;
    QorMeshBuilder result;
    for (const QorDirectedVertex& dv : provider->ProvideDirectedVertices()) {
        const glm::quat q = eng::math::FromToRotation({0, 1, 0}, dv.Direction);
        // Rotate and Translate edit in place; the clone keeps mb intact for the next vertex.
        result.Merge(mb.Clone().Rotate(q).Translate(dv.Vertex));
    }
    return result;
}
