#pragma once
#include <string>
#include <vector>

#include "engine/system/Math.h"
#include "render/Backdrop.h"
#include "render/GlProgram.h"

namespace render {

// Draws the backdrop over the whole frame, opaque, behind everything, in two draws of
// plain interpolated colours: a grid whose corners carry the gradient and the darkened
// corners (both so smooth that the grid's straight steps between them differ from the exact
// colours by well under one step of eight-bit colour), then the contact shadow as a disc of
// rings whose darkness falls off towards its rim, blended over what lies under it only
// where it lies. No pixel works anything out: a software renderer fills the frame at the
// cost of a plain copy of colours. The grid is rebuilt only when the backdrop's colours,
// its page or the frame's size change; the disc is built once and placed by the shader.
class BackdropPass {
  public:
    BackdropPass() = default;
    ~BackdropPass();
    BackdropPass(const BackdropPass&) = delete;
    BackdropPass& operator=(const BackdropPass&) = delete;

    bool Init(std::string& error);
    // Draws through the viewport the caller set, for a frame of width x height pixels;
    // returns the draw calls.
    int Draw(const Backdrop& backdrop, int width, int height);

    // The grid's cells across and down, and the disc's rings and steps around.
    static constexpr int kColumns = 32, kRows = 48, kRings = 16, kSegments = 48;

  private:
    struct Vertex {
        float x, y;
        float r, g, b, a;
    };
    void BuildGrid(const Backdrop& b, int width, int height);

    GlProgram _program;
    int _uScreen = -1, _uPlace = -1, _uStrength = -1;
    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    int _discFirst = 0, _discCount = 0, _gridIndices = 0;
    bool _gridBuilt = false;
    Backdrop _grid;  // what the grid was built for
    glm::ivec2 _gridSize{0};
    std::vector<Vertex> _vertices;
};

}  // namespace render
