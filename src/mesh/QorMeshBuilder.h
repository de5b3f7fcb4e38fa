#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/system/Math.h"

namespace eng {
class Mesh;
}

// Accumulates a triangle mesh: positions, triangle indices and (optionally) texture
// coordinates. Operations never share vertices with earlier ones, so normals derived
// later are flat per face. A triangle (a, b, c) faces cross(b - a, c - a); operations
// with `reverseNormal` swap the last two indices of every triangle they emit.
//
// Texture coordinates line up with vertices only when every operation that added
// vertices also added coordinates; otherwise `_uvs` is shorter and consumers ignore it.
class QorMeshBuilder {
  public:
    std::vector<glm::vec3> _vertices;
    std::vector<int> _indices;
    std::vector<glm::vec2> _uvs;

    QorMeshBuilder& AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                bool reverseNormal = false);
    QorMeshBuilder& AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                const glm::vec2& uva, const glm::vec2& uvb, const glm::vec2& uvc,
                                bool reverseNormal = false);
    QorMeshBuilder& AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                            const glm::vec3& d, bool reverseNormal = false);
    // Quad location, +length, +length+width, +width; faces cross(lengthDir, widthDir).
    // Texture coordinates (0,0)..uvSize only when both components of uvSize are positive.
    QorMeshBuilder& AddQuadWithDir(const glm::vec3& location, const glm::vec3& lengthDir,
                                   const glm::vec3& widthDir, const glm::vec2& uvSize);
    // The same quad with the two directions exchanged (so it faces cross(widthDir,
    // lengthDir)), without texture coordinates; `vertices` receives its four corners in
    // the order they were appended.
    QorMeshBuilder& AddQuadWithDir(const glm::vec3& location, const glm::vec3& lengthDir,
                                   const glm::vec3& widthDir, std::vector<glm::vec3>& vertices);
    // Fan from the first point over a convex polygon; fewer than 3 points add nothing.
    QorMeshBuilder& AddPlane(const std::vector<glm::vec3>& plane, bool reverseNormal = false);
    // One separate triangle per ring edge to closePoint.
    QorMeshBuilder& CloseRing(const std::vector<glm::vec3>& ring, const glm::vec3& closePoint,
                              bool reverseNormal = false);
    // Fan of separate triangles from v to each segment of the polyline.
    QorMeshBuilder& Bridge(const glm::vec3& v, const std::vector<glm::vec3>& vertices,
                           bool closeRing, bool reverseNormal = false);
    // Band of quads between two polylines (up to the shorter length).
    QorMeshBuilder& Bridge(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b,
                           bool closeRing, bool reverseNormal = false);
    // Axis-aligned box of six outward faces; uvNumTiles tiles along the longest extent.
    QorMeshBuilder& AddCube(const glm::vec3& center, const glm::vec3& size,
                            const glm::vec2& uvNumTiles);
    // Moves a closed ring by centerMovement, offsets its edges in-plane by extendSize (a
    // mitred offset) and joins the caller's ring to the new one with a band of quads.
    QorMeshBuilder& ExtendRing(const std::vector<glm::vec3>& ring, const glm::vec3& center,
                               const glm::vec3& centerMovement, float extendSize,
                               std::vector<glm::vec3>& newRing, glm::vec3& newRingCenter);

    // Replaces `mesh`'s contents with the builder's lists (texture coordinates only when
    // there is one per vertex) and recalculates its normals and bounds; the builder is left
    // empty. Every mesh the game shows goes through here, whatever built it.
    void MoveInto(eng::Mesh& mesh);
    // A new mesh called `name` with the builder's lists, as MoveInto.
    std::shared_ptr<eng::Mesh> ToMesh(const std::string& name);

    QorMeshBuilder Clone() const;
    // Appends copies of mb's lists, its indices shifted past this builder's vertices.
    QorMeshBuilder& Merge(const QorMeshBuilder& mb);
    QorMeshBuilder& Rotate(const glm::quat& rotation);
    QorMeshBuilder& Translate(const glm::vec3& translation);

    // `subdivision` points on a circle in the plane at height y, from +x towards +z.
    static std::vector<glm::vec3> GroundCircleVertices(float radius, int subdivision, float y);
    // Quadrant of a pair of signs, counter-clockwise from (+, +): 0..3.
    static int Map2DSignIndex(int xSign, int ySign);
    // Angle (radians) at which the quadrant of a pair of signs begins.
    static float StartRadForXYSigns(int xSign, int ySign);

  private:
    void _addTriangle(int i0, int i1, int i2);
    int Count() const { return static_cast<int>(_vertices.size()); }
};
