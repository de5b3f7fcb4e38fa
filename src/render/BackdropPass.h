#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/Math.h"
#include "render/Backdrop.h"
#include "render/Damage.h"
#include "render/GlProgram.h"
#include "render/GlState.h"

namespace render {

// Draws the backdrop over the whole frame, opaque, behind everything: the gradient and the
// darkened corners, then the contact shadow as a disc of rings whose darkness falls off
// towards its rim, blended over what lies under it only where it lies.
// The gradient and the corners are a grid of plain interpolated colours (both so smooth
// that the grid's straight steps between them differ from the exact colours by well under
// one step of eight-bit colour), drawn into a texture of the frame's size whenever the
// backdrop's colours, its page or the frame's size change. A software renderer shades and
// bins the grid's three thousand triangles on the calling thread: once, not every frame.
// A shadow that stands where it stood in the two frames before is drawn into a second texture
// over a copy of the first, so that a frame shows backdrop and shadow in one copy; one that
// moves from frame to frame (fading in, falling with the cubes) is drawn over the grid's
// copy each frame, as drawing it into the texture would cost the same and a copy more.
// A frame is shown from a texture by the cheapest copy the target takes: a blit where the
// target is single-sampled, else one opaque quad whose texels fall one to one on the
// pixels (a multisampled target cannot be a blit's destination). No pixel works anything
// out: the copies copy texels, the disc takes interpolated colours; the disc is built once
// and placed by the shader.
class BackdropPass {
  public:
    // Without `intoTexture` the grid is drawn straight into the frame every frame, as it
    // is wherever the texture cannot be drawn into.
    explicit BackdropPass(bool intoTexture = true) : _intoTexture(intoTexture) {}
    ~BackdropPass();
    BackdropPass(const BackdropPass&) = delete;
    BackdropPass& operator=(const BackdropPass&) = delete;

    bool Init(std::string& error);
    // Readies a frame of width x height pixels from the target's lower left corner (the
    // caller's viewport) for the target bound for drawing, through `gl` (whose state must
    // be the context's): draws the textures anew where they hold something else. Once a
    // frame, before Draw. The framebuffers, viewport and scissor are the caller's again
    // afterwards.
    void Prepare(GlState& gl, const Backdrop& backdrop, int width, int height);
    // Draws the readied frame within `box` (x, y, width, height in pixels from the lower
    // left; the caller's scissor, if any, holds it), and returns the draw calls (a blit is
    // none). The framebuffers, viewport and scissor are the caller's again afterwards.
    int Draw(GlState& gl, const glm::ivec4& box);
    // Both, for the whole frame.
    int Draw(GlState& gl, const Backdrop& backdrop, int width, int height);

    // How the readied frame is shown.
    enum class Shown {
        kNothing,      // an empty frame
        kStraight,     // the grid and the disc drawn into the frame
        kGrid,         // the grid's texture, without a shadow
        kGridAndDisc,  // the grid's texture, the disc drawn over it
        kShadowed,     // the texture holding the grid and the shadow
    };
    Shown LastShown() const { return _shown; }
    // Whether the copies are blits (else quads); known once a frame has been readied.
    bool Blits() const { return _blit; }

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
    // A colour texture of the frame's size and the framebuffer that draws into it.
    struct Target {
        unsigned texture = 0, framebuffer = 0;
        glm::ivec2 size{0};     // what its storage was made at
        bool complete = false;  // whether it could be drawn into then
    };
    // Makes `t`'s storage the frame's size (keeping it where it is), bound for drawing;
    // false where it cannot be drawn into.
    bool Ready(GlState& gl, Target& t, int width, int height);
    // Draws into `t`, whole: the grid, or with `shadow` the shadow over the grid's texture
    // copied where `fresh` has it. The caller's scissor (the part of the frame it draws
    // again) does not cut it, and its framebuffers, viewport and scissor are its own again
    // after. False (and nothing drawn) where `t` cannot be drawn into.
    bool Into(GlState& gl, Target& t, int width, int height, const Backdrop* shadow,
              const Damage* fresh);
    void BuildGrid(GlState& gl, const Backdrop& b, int width, int height);
    // Draws the grid and `b`'s shadow into the second texture.
    void DrawShadowed(GlState& gl, const Backdrop& b, int width, int height);
    void DrawGrid(GlState& gl, int width, int height);
    void DrawDisc(GlState& gl, const Backdrop& b, int width, int height);
    // Shows `t` within `box`.
    int Copy(GlState& gl, const Target& t, const glm::ivec4& box);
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
    bool _intoTexture;
    // The grid drawn, and the grid with the shadow drawn over it (when _intoTexture); a
    // change of colours or shadow alone draws into the same storage.
    Target _gridTarget, _shadowTarget;
    bool _textured = false;  // whether _gridTarget holds the grid
    bool _shadowed = false;  // whether _shadowTarget holds the grid and _shadowedFor's shadow
    Backdrop _shadowedFor;
    // The readied frame's backdrop; while the next is readied, the frame's before it.
    Backdrop _frame;
    // For how many frames before the readied one the backdrop has been the same (at most
    // kStillFrames), and for how many its shadow is drawn straight before it goes into the
    // texture.
    static constexpr int kStillFrames = 2;
    int _still = 0;
    glm::ivec2 _frameSize{0};
    Shown _shown = Shown::kNothing;
    // The framebuffer bound for reading when the frame was readied, bound again after each
    // blit, and whether the target takes blits: known for the framebuffer _samplesOf.
    unsigned _readTarget = 0;
    int64_t _samplesOf = -1;
    bool _blit = false;
    int _discFirst = 0, _discIndices = 0, _gridIndices = 0;
    bool _gridBuilt = false;
    Backdrop _grid;  // what the grid was built for
    glm::ivec2 _gridSize{0};
    std::vector<Vertex> _vertices;
};

}  // namespace render
