/*
 * Emits either a plain box or a filleted one. The fillet path treats the bottom and top halves
 * alike: from the flat face, four corner arcs widen ring by ring towards the side walls, with
 * strips filling the straight edges between them. The last arcs of both halves are kept and
 * finally joined to form the walls.
 */
#include "mesh/QorCubeModel.h"

#include <algorithm>
#include <cmath>

#include "engine/system/Log.h"

QorMeshBuilder QorCubeModel::CreateMeshBuilder() {
    QorMeshBuilder mb;
    // A negative radius would turn the rounded parts inside out; it means no rounding.
    if (FilletRadius < 0) FilletRadius = 0;
    if (eng::math::Approximately(FilletRadius, 0.0f)) {
        mb.AddCube({0, 0, 0}, Size, UVNumTiles);
        return mb;
    }

    // This only logs; the rounded box is still built, without texture coordinates.
    if (UVNumTiles.x > 0 && UVNumTiles.y > 0)
        eng::Log::Error("UVs are not supported for fillet cubes");
    if (FilletSubdivision <= 0) FilletSubdivision = 1;
    // A larger radius would make o, t or the wall height negative and fold the surface over
    // itself.
    const float maxRadius = std::min({Size.x, Size.y, Size.z}) * 0.5f;
    if (FilletRadius > maxRadius) FilletRadius = maxRadius;

    const float R = FilletRadius;
    const int n = FilletSubdivision;
    const float step = 1.5707964f / static_cast<float>(n);
    const float e = Size.y / 2.0f;
    const float o = (Size.x - 2.0f * R) / 2.0f;
    const float t = (Size.z - 2.0f * R) / 2.0f;

    using Ring = std::vector<glm::vec3>;
    Ring halves[2][4];
    for (int half = 0; half < 2; ++half) {
        const float v = half == 0 ? -1.0f : 1.0f;
        const float B = e * v;
        const bool rev = half == 1;
        mb.AddQuad({-o, B, -t}, {o, B, -t}, {o, B, t}, {-o, B, t}, rev);

        // Corner rings indexed by quadrant (sign of x, sign of z), starting as the face corner.
        Ring rings[4] = {{{o, B, t}}, {{-o, B, t}}, {{-o, B, -t}}, {{o, B, -t}}};
        for (int j = 1; j <= n; ++j) {
            const float phi = step * static_cast<float>(j);
            const float s = std::sin(phi), c = std::cos(phi);
            // phi runs from the flat face to the side wall. In the top half, with Size 1, R 0.25
            // and n 2, the first ring has y 0.427 and arc radius 0.177, the second y 0.25 and
            // radius 0.25.
            const float y = v * (e - (1.0f - c) * R);
            Ring next[4];
            for (int xSign : {-1, 1}) {
                for (int zSign : {-1, 1}) {
                    const int k = QorMeshBuilder::Map2DSignIndex(xSign, zSign);
                    const float theta0 = QorMeshBuilder::StartRadForXYSigns(xSign, zSign);
                    Ring& ring = next[k];
                    ring.reserve(n + 1);
                    for (int i = 0; i <= n; ++i) {
                        const float theta = step * static_cast<float>(i) + theta0;
                        ring.emplace_back(o * xSign + (R * s) * std::cos(theta), y,
                                          t * zSign + (R * s) * std::sin(theta));
                    }
                    // At j = 1 the previous ring is the single corner point and the new one has at
                    // least two points, so a fan is made; later rings match in size and give
                    // bands.
                    if (rings[k].size() == ring.size())
                        mb.Bridge(rings[k], ring, false, rev);
                    else
                        mb.Bridge(glm::vec3(o * xSign, B, t * zSign), ring, false, rev);
                }
            }
            // Strips along the straight edges between neighbouring corners.
            for (int q = 0; q < 4; ++q) {
                const int q2 = (q + 1) % 4;
                // Quadrant q ends at the angle where q2 begins, so these points face each other
                // across a straight edge.
                mb.AddQuad(rings[q].back(), next[q].back(), next[q2].front(), rings[q2].front(),
                           rev);
            }
            for (int q = 0; q < 4; ++q) rings[q] = std::move(next[q]);
        }
        for (int q = 0; q < 4; ++q) halves[half][q] = std::move(rings[q]);
    }

    Ring top, bottom;
    for (int q = 0; q < 4; ++q) {
        top.insert(top.end(), halves[1][q].begin(), halves[1][q].end());
        bottom.insert(bottom.end(), halves[0][q].begin(), halves[0][q].end());
    }
    // Joined end to end, the arcs form loops of 4 * (n + 1) points, so this one band makes both
    // the flat walls and the rounded vertical edges. Running from top to bottom, it needs the
    // reversed winding to face outwards.
    mb.Bridge(top, bottom, true, true);
    return mb;
}
