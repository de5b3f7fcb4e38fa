#pragma once
#include <string>
#include <vector>

#include "engine/system/Math.h"

namespace eng {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half size
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
};

// Triangle mesh data, no GL. A triangle (a, b, c) faces the side of cross(b - a, c - a).
// `version` changes on every edit so renderers know when to upload again.
class Mesh {
  public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<int> triangles;  // three vertex indices per triangle

    void Clear();
    void RecalculateNormals();  // area-weighted face normals summed per vertex
    void RecalculateBounds();
    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& b) { _bounds = b; }
    size_t TriangleCount() const { return triangles.size() / 3; }
    // Indices in range and a multiple of three; normals/uv either empty or one per vertex.
    bool Valid() const;
    void MarkChanged() { ++_version; }
    uint64_t Version() const { return _version; }

  private:
    Bounds _bounds;
    uint64_t _version = 0;
};

}  // namespace eng
