#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/system/Math.h"
#include "render/GlProgram.h"
#include "render/GlyphAtlas.h"
#include "render/SpriteAtlas.h"

namespace eng {
class World;
class Texture;
class Node;
class Label;
class Image;
class Canvas;
}  // namespace eng

namespace render {

// Draws the UI over the scene: root canvases in sorting order, each tree depth first
// (later siblings on top), images as coloured or textured quads, labels through the
// glyph atlas, buttons tinted by their state.
//
// Quads go out in batches, in order. The shader has two textures: the pictures' (the
// sprite atlas, unless a picture has a texture of its own) and the glyphs'; a plain
// colour quad samples neither. So a batch ends only where a picture of another texture
// comes, and with every picture in the atlas the whole UI is one draw.
class UiPass {
  public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool Init(std::string& error);
    GlyphAtlas& Atlas() { return _atlas; }
    int Draw(eng::World& world, int width, int height);  // draw calls

  private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float mode;        // 0 colour, 1 picture, 2 glyph coverage, 3 round-cornered colour
        float sx, sy, sr;  // round corners: half width, half height, radius
        float sw;          // the width of an outline's band inside that edge; 0 filled
    };
    void Begin(int width, int height);
    void Walk(eng::Node* n, float canvasScale);
    void DrawImage(eng::Node* n, eng::Image* img);
    void DrawLabel(eng::Node* n, eng::Label* label);
    void Quad(const glm::vec2 p[4], const glm::vec2 uv[4], glm::vec4 color, float mode,
              unsigned tex, glm::vec4 shape = glm::vec4(0.0f));
    void Flush();

    GlProgram _program;
    int _uScreen = -1, _uTex = -1, _uGlyphs = -1;
    unsigned _vao = 0, _vbo = 0, _white = 0;
    std::vector<Vertex> _batch;
    unsigned _batchTex = 0;
    int _calls = 0;
    glm::vec4 _inheritedTint{1.0f};  // what disabled buttons above the node multiply in
    GlyphAtlas _atlas;
    SpriteAtlas _sprites;
    std::vector<eng::Canvas*> _canvases;  // kept between frames: no allocation
};

}  // namespace render
