/*
 * Builds three panelled faces and gets the opposite three by half turns. The outer corners that
 * BuildFace hands back are what the chamfer code uses to join neighbouring faces, by index, so
 * their order must not change. The pieces meet by position and share no vertices.
 */
#include "mesh/QorCrateModel.h"

namespace {
const glm::vec3 kUp(0, 1, 0), kRight(1, 0, 0), kForward(0, 0, 1);
}

QorMeshBuilder QorCrateModel::BuildFace(const glm::vec3& faceSize, const glm::quat& rotation,
                                        std::vector<glm::vec3>& vertices) const {
    const float s = InnerRectSizeShrink, p = InnerRectDepth, bevel = Bevel;
    const glm::vec3 h = faceSize / 2.0f;
    QorMeshBuilder fb;
    const glm::vec3 L(faceSize.x + s * -2.0f, 0, 0);
    const glm::vec3 W(0, faceSize.y - (s + s), 0);
    const glm::vec3 corner = -h + glm::vec3(s, s, p);
    glm::vec3 center(0, 0, p - h.z);

    std::vector<glm::vec3> ring, next;
    glm::vec3 nextCenter;
    fb.AddQuadWithDir(corner, L, W, ring);                            // panel floor
    fb.ExtendRing(ring, center, {0, 0, -p}, 0.0f, next, nextCenter);  // recess walls
    ring = next;
    center = nextCenter;
    // Grows the half extent from h - s to h - bevel: with the default sizes from 0.4 to 0.45,
    // which leaves 0.05 for the chamfer.
    fb.ExtendRing(ring, center, {0, 0, 0}, s - bevel, next, nextCenter);  // frame
    ring = next;

    for (auto& v : ring) v = rotation * v;
    fb.Rotate(rotation);
    // Before the turn, with x to the right and y up, the order is bottom left, top left, top
    // right, bottom right.
    vertices = ring;
    return fb;
}

QorMeshBuilder QorCrateModel::CreateMeshBuilder() {
    const glm::quat A = eng::math::AngleAxis(180, kUp);
    const glm::quat B = eng::math::AngleAxis(90, kUp);
    const glm::quat C = eng::math::AngleAxis(180, kForward);
    const glm::quat E = eng::math::AngleAxis(90, kRight);

    std::vector<glm::vec3> front, left, top;
    QorMeshBuilder frontFace = BuildFace(Size, eng::math::Identity(), front);
    // The extents are permuted so that, once turned, the face is Size.z wide and sits at half of
    // Size.x.
    QorMeshBuilder leftFace = BuildFace({Size.z, Size.y, Size.x}, B, left);
    QorMeshBuilder topFace = BuildFace({Size.x, Size.z, Size.y}, E, top);

    QorMeshBuilder result;
    result.Merge(frontFace);
    // Rotate changes frontFace itself, so the unturned face has to be merged first; the two pairs
    // below work the same way.
    result.Merge(frontFace.Rotate(A));  // back
    result.Merge(leftFace);
    result.Merge(leftFace.Rotate(A));  // right
    result.Merge(topFace);
    result.Merge(topFace.Rotate(C));  // bottom

    // Chamfer strips: two around the top, completed to the eight horizontal edges.
    QorMeshBuilder e;
    e.AddQuad(front[1], top[0], top[3], front[2]);
    e.AddQuad(left[1], top[1], top[0], left[2]);
    // The half turn about y adds the back and right strips; the one about z then carries all four
    // to the bottom.
    e.Merge(e.Clone().Rotate(A));
    e.Merge(e.Clone().Rotate(C));
    result.Merge(e);

    // Vertical chamfers: front-left and front-right, completed to four.
    QorMeshBuilder c;
    c.AddQuad(front[0], left[3], left[2], front[1]);
    // The right face is the left face turned by A, so its corners are found by turning left's.
    c.AddQuad(front[3], front[2], A * left[1], A * left[0]);
    c.Merge(c.Clone().Rotate(A));
    result.Merge(c);

    // Corner triangles: two at the front top, completed to eight.
    QorMeshBuilder m;
    m.AddTriangle(front[1], left[2], top[0]);
    m.AddTriangle(front[2], top[3], A * left[1]);
    m.Merge(m.Clone().Rotate(A));
    m.Merge(m.Clone().Rotate(C));
    result.Merge(m);
    return result;
}
