#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/system/Math.h"
#include "render/GlProgram.h"
#include "render/GlyphAtlas.h"

namespace eng {
class World;
class Texture;
class Node;
class Label;
class Image;
}  // namespace eng

namespace render {

// Draws the UI over the scene: root canvases in sorting order, each tree depth first
// (later siblings on top), images as coloured or textured quads, labels through the
// glyph atlas, buttons tinted by their state. Quads are batched per texture.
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
        float mode;  // 0 colour, 1 texture, 2 glyph coverage
    };
    void Walk(eng::Node* n, float canvasScale);
    void DrawImage(eng::Node* n, eng::Image* img);
    void DrawLabel(eng::Node* n, eng::Label* label);
    void Quad(const glm::vec2 p[4], const glm::vec2 uv[4], glm::vec4 color, float mode,
              unsigned tex);
    void Flush();
    unsigned TextureFor(const std::shared_ptr<eng::Texture>& t);

    struct GpuTexture {
        std::weak_ptr<eng::Texture> source;
        uint64_t version = ~0ull;
        unsigned id = 0;
    };
    GlProgram _program;
    int _uScreen = -1, _uTex = -1;
    unsigned _vao = 0, _vbo = 0, _white = 0;
    std::vector<Vertex> _batch;
    unsigned _batchTex = 0;
    int _calls = 0;
    glm::vec4 _inheritedTint{1.0f};  // what disabled buttons above the node multiply in
    GlyphAtlas _atlas;
    std::unordered_map<const eng::Texture*, GpuTexture> _textures;
};

}  // namespace render
