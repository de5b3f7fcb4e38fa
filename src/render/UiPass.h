#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/system/Math.h"
#include "render/Damage.h"
#include "render/GlProgram.h"
#include "render/GlState.h"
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
// A frame is built first (every quad of the UI, in order) and drawn after, so that what
// changed since the last frame is known before anything is drawn: the quads that differ
// from the last frame's are the UI's part of the frame's damage. Quads wholly transparent
// or wholly off the frame are left out.
//
// Quads go out in batches, in order. The shader has two textures: the pictures' (the
// sprite atlas, unless a picture has a texture of its own) and the glyphs'; a plain
// colour quad samples neither. So a batch ends only where a picture of another texture
// comes, and with every picture in the atlas the whole UI is one draw. The quads are
// uploaded once, and again only when they change.
class UiPass {
  public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool Init(std::string& error);
    GlyphAtlas& Atlas() { return _atlas; }
    // Lays out the world's UI for a frame of width x height pixels.
    void Build(eng::World& world, int width, int height);
    // Adds to `damage` where the built frame differs from the one built before it.
    void AddChanges(Damage& damage) const;
    // Draws what was built over what the target holds, through the viewport and scissor
    // the caller set, leaving out the quads before the first and after the last that
    // touch `within` (the rectangle being drawn: x, y, width, height); returns the number
    // of draw calls.
    int Draw(GlState& gl, int width, int height, const glm::ivec4& within);

  private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float mode;        // 0 colour, 1 picture, 2 glyph coverage, 3 round-cornered colour
        float sx, sy, sr;  // round corners: half width, half height, radius
        float sw;          // the width of an outline's band inside that edge; 0 filled
    };
    void Walk(eng::Node* n, float canvasScale);
    void DrawImage(eng::Node* n, eng::Image* img);
    void DrawLabel(eng::Node* n, eng::Label* label);
    void Quad(const glm::vec2 p[4], const glm::vec2 uv[4], glm::vec4 color, float mode,
              unsigned tex, glm::vec4 shape = glm::vec4(0.0f));
    static bool SameVertex(const Vertex& a, const Vertex& b);

    // A label's glyph quads as laid out, with all they were laid out from: the n-th label
    // of a walk takes the n-th entry's quads while its inputs are the same (the clock's
    // digits change, the rest of the text stands), and lays out again otherwise.
    struct LaidText {
        struct Glyph {
            glm::vec2 p[4], uv[4];
            glm::vec4 color;
        };
        std::string text;
        bool richText = false;
        int fontSize = 0, alignment = 0;
        float lineSpacing = 0.0f;
        glm::vec4 color{0.0f}, rect{0.0f};
        glm::mat3 toScreen{0.0f};
        uint64_t atlas = ~uint64_t(0);  // GlyphAtlas::Generation
        std::vector<Glyph> glyphs;
    };

    GlProgram _program;
    int _uScreen = -1, _uTex = -1, _uGlyphs = -1;
    glm::vec2 _screenSet{-1.0f};  // what uScreen holds
    unsigned _glyphTexture = 0;   // the glyph atlas's, as of the last Build
    unsigned _vao = 0, _vbo = 0, _white = 0;
    // The frame's quads, six corners each, the picture texture each samples (0 for one
    // that samples none) and the box of pixels each covers (lowest corner, highest corner);
    // the last frame's likewise.
    std::vector<Vertex> _quads, _lastQuads;
    std::vector<unsigned> _quadTextures, _lastQuadTextures;
    std::vector<glm::vec4> _quadBoxes, _lastQuadBoxes;
    bool _uploaded = false;  // whether the vertex buffer holds _quads
    uint64_t _spriteUploads = 0, _lastSpriteUploads = 0;
    glm::vec2 _frame{0.0f};
    glm::vec4 _inheritedTint{1.0f};  // what disabled buttons above the node multiply in
    GlyphAtlas _atlas;
    SpriteAtlas _sprites;
    std::vector<eng::Canvas*> _canvases;  // kept between frames: no allocation
    std::vector<LaidText> _laid;          // the labels of the last walk, in walk order
    size_t _laidCount = 0;                // of this walk
};

}  // namespace render
