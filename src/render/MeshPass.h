#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/system/Math.h"
#include "render/Damage.h"
#include "render/GlProgram.h"
#include "render/GlState.h"

namespace eng {
class World;
class Camera;
class ContactShadow;
class Mesh;
class MeshRenderer;
}  // namespace eng

namespace render {

// Draws every live MeshRenderer of the world through the main camera, lit softly by the
// directional light and the ambient (the meshes' own normals, a faint highlight), in the
// material's colour: per vertex for a closed mesh with normals drawn opaque (its flat faces
// and facets take the same light at every pixel), per pixel for any other. Meshes are uploaded once
// and again only when their version changes; buffers of meshes that are gone are freed at the end
// of the pass.
//
// Renderers are drawn in scene order, and each run of consecutive renderers of one mesh
// goes out as one instanced draw: the model matrix, colour and lit/unlit flag of each are
// per-instance attributes from one buffer filled once a frame. Instances draw in order,
// so the picture is the one separate draws would make (blending included), except that
// within a run of opaque instances the nearest go first: what lies behind them then fails
// the depth test before it is shaded, which saves a software renderer most of the block's
// hidden cubes. Back faces are culled where they cannot show: an opaque instance of a
// closed, outward-facing mesh that is not mirrored; such runs are drawn without blending,
// which would give the same colours.
class MeshPass {
  public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    bool Init(std::string& error);
    // Finds what the frame draws: the live renderers, and the first live contact shadow.
    void Gather(eng::World& world);
    const eng::ContactShadow* Shadow() const { return _shadow; }
    // Works out what of the gathered renderers the camera sees, in which order, and where
    // on a frame of width x height pixels; false when nothing is to be drawn.
    bool Prepare(eng::Camera* camera, int width, int height);
    // Adds to `damage` where the prepared frame differs from the one prepared before it:
    // all of it when the camera or the light changed, else the old and the new places of
    // the meshes that moved, changed colour, came or went.
    void AddChanges(Damage& damage) const;
    // Draws what was prepared over what the target holds (its depth cleared), through the
    // viewport and scissor the caller set, leaving out what lies wholly outside `within`
    // (the rectangle being drawn: x, y, width, height); returns the number of draw calls.
    int Draw(GlState& gl, const glm::ivec4& within);

  private:
    static constexpr size_t kNoInstances = ~size_t(0);
    // A mesh's vertices and triangles in one layout, and its vertex array.
    struct Layout {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        // The instance its vertex array's instance attributes point at (kNoInstances
        // before they are set).
        size_t instancesFrom = kNoInstances;
    };
    struct GpuMesh {
        std::weak_ptr<eng::Mesh> source;
        uint64_t version = ~0ull;
        Layout plain;         // as the mesh holds it
        Layout facets;        // corners shared between facets (FacetLayout), where `flat`
        uint64_t upload = 0;  // which of the pass's uploads it holds
        bool seen = false;
        // A closed surface whose triangles all face outwards: drawn opaque, its back faces
        // lie behind its front faces, so they may be culled without changing the picture.
        bool closed = false;
        bool normals = false;  // a usable normal at every vertex
        bool flat = false;     // closed, with normals, and each triangle's normals alike
    };
    // What one drawn renderer gives the shader, as laid out in the instance buffer.
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        float unlit;
    };
    // What a run of instances is drawn with: its mesh (and which upload of it), whether
    // back faces are culled, and whether it is lit per vertex.
    struct RunKey {
        GpuMesh* mesh;
        uint64_t upload;
        bool cull;
        bool perVertex;
        bool operator==(const RunKey&) const = default;
    };
    // What every instance of a frame is drawn with.
    struct View {
        glm::mat4 viewProj{1.0f};
        glm::vec3 cameraPos{0.0f}, lightDir{0.0f}, lightColor{0.0f}, ambient{0.0f};
        bool operator==(const View&) const = default;
    };
    GpuMesh& Upload(const std::shared_ptr<eng::Mesh>& mesh);
    void Free(GpuMesh& g);
    // Uploads a layout (where a facet is lit from only for the shared one) and sets up its
    // vertex array.
    static void Fill(Layout& l, const std::vector<glm::vec3>& positions,
                     const std::vector<glm::vec3>& normals, const std::vector<glm::vec3>* lightAt,
                     const std::vector<uint32_t>& idx);
    // Points the mesh's instance attributes at the instances from `first` on (its vertex
    // array bound).
    void BindInstances(GlState& gl, Layout& g, size_t first) const;

    // Prepare's work but for giving back the buffers of meshes that are gone.
    void Collect(eng::Camera* camera, int width, int height);
    // Whether instance `i` of this frame and `j` of the last are drawn alike.
    bool SameInstance(size_t i, size_t j) const;

    // A program and where its uniforms are.
    struct Shading {
        GlProgram program;
        int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1;
        View set;  // what the uniforms hold, when known
        bool known = false;
        bool Build(const char* vertex, const char* fragment, std::string& error);
        // Uses the program with the view's uniforms.
        void Use(GlState& gl, const View& view);
    };

    // Lit per pixel (any mesh), per vertex (closed meshes with normals, drawn opaque) and
    // per facet (such meshes when faceted, from their shared layout).
    Shading _perPixel, _perVertex, _perFacet;
    unsigned _instanceBuffer = 0;
    bool _uploaded = false;  // whether the instance buffer holds _instances
    uint64_t _uploads = 0;
    std::unordered_map<const eng::Mesh*, GpuMesh> _meshes;
    // Kept between frames, so a frame allocates nothing once they have grown.
    std::vector<eng::MeshRenderer*> _renderers;
    eng::ContactShadow* _shadow = nullptr;
    View _view, _lastView;
    std::vector<Instance> _instances, _lastInstances;
    std::vector<RunKey> _instanceKeys, _lastInstanceKeys;  // of each instance
    // Of each instance: the box of pixels its bounds cover (lowest and highest corner; not a
    // number where it reaches behind the camera).
    std::vector<glm::vec4> _instanceBoxes, _lastInstanceBoxes;
    std::vector<float> _instanceDepths;  // of each instance: its middle's distance ahead
    std::vector<uint32_t> _order;        // scratch for the sorting
    std::vector<Instance> _sorted;       // scratch for the sorting
    std::vector<glm::vec4> _sortedBoxes;
};

}  // namespace render
