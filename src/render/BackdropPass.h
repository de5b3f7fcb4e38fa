#pragma once
#include <string>
#include <vector>

#include "engine/system/Math.h"
#include "render/Backdrop.h"
#include "render/GlProgram.h"
#include "render/GlState.h"

namespace render {

// Draws the backdrop over the whole frame, opaque, behind everything, in two draws: the
// gradient and the darkened corners, then the contact shadow as a disc of rings whose
// darkness falls off towards its rim, blended over what lies under it only where it lies.
// The gradient and the corners are a grid of plain interpolated colours (both so smooth
// that the grid's straight steps between them differ from the exact colours by well under
// one step of eight-bit colour), drawn into a texture of the frame's size whenever the
// backdrop's colours, its page or the frame's size change, and shown from it by one opaque
// quad whose texels fall one to one on the pixels. A software renderer shades and bins the
// grid's three thousand triangles on the calling thread: once, not every frame. No pixel
// works anything out: the quad copies texels, the disc takes interpolated colours; the disc
// is built once and placed by the shader.
class BackdropPass {
  public:
    // Without `intoTexture` the grid is drawn straight into the frame every frame, as it
    // is wherever the texture cannot be drawn into.
    explicit BackdropPass(bool intoTexture = true) : _intoTexture(intoTexture) {}
    ~BackdropPass();
    BackdropPass(const BackdropPass&) = delete;
    BackdropPass& operator=(const BackdropPass&) = delete;

    bool Init(std::string& error);
    // Draws a frame of width x height pixels from the target's lower left corner (the
    // caller's viewport), under the caller's scissor, through `gl` (whose state must be
    // the context's); returns the draw calls. The framebuffer, viewport and scissor are
    // the caller's again afterwards.
    int Draw(GlState& gl, const Backdrop& backdrop, int width, int height);

    // The grid's cells across and down, and the disc's rings and steps around.
    static constexpr int kColumns = 32, kRows = 48, kRings = 10, kSegments = 48;
    // How far from the disc's centre each ring lies (its rim at 1). The rings are closest
    // where the fall-off bends most (at the centre and towards the rim) and far apart where
    // it runs nearly straight (about 0.6 out): each piece between them stays within half a
    // step of eight-bit colour of the exact fall-off, as sixteen even rings did, with 912
    // triangles in place of 1,488 for a software renderer to bin every frame.
    static constexpr float kRingRadii[kRings + 1] = {0.0f,   0.089f, 0.178f, 0.269f, 0.364f, 0.47f,
                                                     0.726f, 0.824f, 0.904f, 0.973f, 1.0f};

  private:
    struct Vertex {
        float x, y;
        float r, g, b, a;
    };
    void BuildGrid(GlState& gl, const Backdrop& b, int width, int height);
    void DrawGrid(GlState& gl, int width, int height);
    // Uses the colour program with these uniforms, setting only those that differ from
    // what it holds.
    void SetUniforms(GlState& gl, glm::vec2 screen, const glm::mat3& place, float strength);

    // What the colour program's uniforms hold.
    struct Uniforms {
        bool known = false;
        glm::vec2 screen{0.0f};
        glm::mat3 place{0.0f};
        float strength = 0.0f;
    };

    GlProgram _program, _copy;
    int _uScreen = -1, _uPlace = -1, _uStrength = -1;
    Uniforms _set;
    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    unsigned _texture = 0, _framebuffer = 0;  // the grid drawn, when _intoTexture
    bool _intoTexture;
    bool _textured = false;  // whether the texture holds the grid
    // The size the texture's storage was made at, and whether it could be drawn into then: a
    // change of colours alone draws into the same storage.
    glm::ivec2 _textureSize{0};
    bool _textureComplete = false;
    int _discFirst = 0, _discIndices = 0, _gridIndices = 0;
    bool _gridBuilt = false;
    Backdrop _grid;  // what the grid was built for
    glm::ivec2 _gridSize{0};
    std::vector<Vertex> _vertices;
};

}  // namespace render
