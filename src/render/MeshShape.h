#pragma once
#include <cstdint>
#include <vector>

#include "engine/system/Math.h"

namespace render {

// What the renderer asks of a mesh's shape before drawing it.
class MeshShape {
  public:
    // Whether the triangles form closed surfaces facing outwards, so that their back faces
    // can never show and need not be drawn: every edge, with vertices taken by position
    // (meshes repeat a position for each of its normals), is met once in each direction,
    // and the enclosed volume is positive (outward normals by the right-hand rule, which is
    // what faces the camera in this left-handed view). Positions a few float steps apart
    // are one: a box's corners reached by different sums (the low corner plus the edges,
    // the high corner less them) differ in their last bits.
    static bool ClosedOutwards(const std::vector<glm::vec3>& vertices,
                               const std::vector<uint32_t>& indices);
};

}  // namespace render
