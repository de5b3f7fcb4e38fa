#pragma once
#include <cstdint>
#include <vector>

#include "engine/system/Math.h"

namespace render {

// A faceted mesh laid out for flat shading, with its corners shared between facets.
//
// A mesh of flat facets (each triangle's three normals the same, as a rounded box built of
// quads has them) repeats every corner once for each facet that meets there: a rounded cube
// carries about four vertices for each one of its positions, and a software renderer runs
// the vertex program for each. Drawn with a flat colour, a triangle takes its light from one
// vertex only (the last of the three, in OpenGL ES), so the other two need only the right
// position: they can be any vertex at that place, whatever its normal. This layout turns each
// triangle (keeping its winding) so that its last vertex carries its own normal, and lets
// every vertex be shared by all triangles that reach its position; a vertex is added only
// where no existing one will do.
//
// The light of a facet then comes from one point, where interpolating its corners' light let
// the highlight turn across it; each vertex also carries where its facets are lit from (the
// middle of the triangles it colours), so that a facet takes the light at its middle: the
// mean of what its corners gave, and off from it by at most half their spread.
class FacetLayout {
  public:
    std::vector<glm::vec3> positions, normals, lightAt;
    std::vector<uint32_t> indices;

    // Whether every triangle's three normals agree (within a small angle): then the light
    // worked out at any one of its vertices is the triangle's.
    static bool Faceted(const std::vector<glm::vec3>& normals,
                        const std::vector<uint32_t>& indices);
    // The shared layout of a faceted mesh (positions equal to the bit are one place).
    static FacetLayout Build(const std::vector<glm::vec3>& positions,
                             const std::vector<glm::vec3>& normals,
                             const std::vector<uint32_t>& indices);
};

}  // namespace render
