#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "render/GlProgram.h"

namespace eng {
class World;
class Camera;
class Mesh;
}  // namespace eng

namespace render {

// Draws every live MeshRenderer of the world through the main camera: flat per-face
// lighting from the directional light plus ambient, in the material's colour. Meshes are
// uploaded once and again only when their version changes; buffers of meshes that are
// gone are freed at the end of the pass.
class MeshPass {
  public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    bool Init(std::string& error);
    // Clears with the camera's colour and draws; returns the number of draw calls.
    int Draw(eng::World& world, int width, int height);

  private:
    struct GpuMesh {
        std::weak_ptr<eng::Mesh> source;
        uint64_t version = ~0ull;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        bool seen = false;
    };
    GpuMesh& Upload(const std::shared_ptr<eng::Mesh>& mesh);
    void Free(GpuMesh& g);

    GlProgram _program;
    int _uMvp = -1, _uModel = -1, _uColor = -1, _uLightDir = -1, _uLightColor = -1, _uAmbient = -1,
        _uCameraPos = -1, _uUnlit = -1;
    std::unordered_map<const eng::Mesh*, GpuMesh> _meshes;
};

}  // namespace render
