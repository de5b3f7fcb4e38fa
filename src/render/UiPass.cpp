#include "render/UiPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "render/TextLayout.h"

namespace render {
namespace {
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Modes: 0 a colour, 1 a picture, 2 glyph coverage, 3 a colour rectangle with round corners
// (the texture coordinates are the point's offset from the middle, the shape its half width,
// half height and corner radius, all in the rectangle's own units, so the edge stays one
// pixel soft at any scale; with a fourth value, only a band that wide inside the edge, an
// outline).
const char* kFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
in float vMode;
in highp vec4 vShape;
uniform sampler2D uTex;     // pictures
uniform sampler2D uGlyphs;  // glyph coverage in the red channel
out vec4 fragColor;
void main() {
    if (vMode > 2.5) {
        highp vec2 q = abs(vUv) - vShape.xy + vShape.z;
        highp float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        if (vShape.w > 0.0) d = abs(d + 0.5 * vShape.w) - 0.5 * vShape.w;
        float cover = clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * cover);
    } else if (vMode > 1.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r);
    } else if (vMode > 0.5) {
        fragColor = vColor * texture(uTex, vUv);
    } else {
        fragColor = vColor;
    }
}
)";

void CollectCanvases(eng::Node* n, std::vector<eng::Canvas*>& out) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    if (auto* c = n->GetComponent<eng::Canvas>(); c && c->IsRootCanvas()) {
        out.push_back(c);
        return;
    }
    for (auto& ch : n->Children()) CollectCanvases(ch.get(), out);
}
}  // namespace

UiPass::~UiPass() {
    if (_white) glDeleteTextures(1, &_white);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool UiPass::Init(std::string& error) {
    if (!_program.Build(kVertex, kFragment, error)) return false;
    _uScreen = _program.Uniform("uScreen");
    _uTex = _program.Uniform("uTex");
    _uGlyphs = _program.Uniform("uGlyphs");
    _program.Use();
    glUniform1i(_uTex, 0);
    glUniform1i(_uGlyphs, 1);
    _screenSet = glm::vec2(-1.0f);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, r));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, mode));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, sx));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

bool UiPass::SameVertex(const Vertex& a, const Vertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void UiPass::Quad(const glm::vec2 p[4], const glm::vec2 uv[4], glm::vec4 c, float mode,
                  unsigned tex, glm::vec4 shape) {
    c *= _inheritedTint;
    if (c.a <= 0.001f) return;
    const glm::vec2 lo = glm::min(glm::min(p[0], p[1]), glm::min(p[2], p[3]));
    const glm::vec2 hi = glm::max(glm::max(p[0], p[1]), glm::max(p[2], p[3]));
    if (hi.x <= 0.0f || hi.y <= 0.0f || lo.x >= _frame.x || lo.y >= _frame.y) return;
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        _quads.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a, mode, shape.x,
                          shape.y, shape.z, shape.w});
    // Only pictures sample the picture texture: colour quads and glyphs go with any.
    _quadTextures.push_back(mode == 1 ? tex : 0);
    _quadBoxes.push_back(glm::vec4(lo, hi));
}

void UiPass::DrawImage(eng::Node* n, eng::Image* img) {
    auto* rt = n->GetComponent<eng::RectTransform>();
    if (!rt || !rt->Resolved()) return;
    glm::vec4 color = img->color;
    if (auto* b = n->GetComponent<eng::Button>()) color *= b->TintColor();
    if (color.a <= 0.001f) return;
    eng::Rect r = rt->ResolvedRect();
    const glm::mat3& m = rt->ResolvedToScreen();
    if (img->preserveAspect && img->sprite && img->sprite->texture) {
        // The largest rectangle of the sprite's shape that fits, centred. A rectangle turned
        // inside out (negative width or height) stays mirrored.
        const eng::Rect u = img->sprite->UVRect();
        const float sw = u.width * float(img->sprite->texture->Width());
        const float sh = u.height * float(img->sprite->texture->Height());
        if (sw > 0 && sh > 0 && r.width != 0 && r.height != 0) {
            const float k = std::min(std::fabs(r.width) / sw, std::fabs(r.height) / sh);
            const float w = std::copysign(sw * k, r.width), h = std::copysign(sh * k, r.height);
            r = eng::Rect(r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h);
        }
    }
    glm::vec2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    glm::vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = glm::vec2(m * glm::vec3(local[i], 1.0f));
    unsigned tex = 0;
    glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    float mode = 0;
    if (const auto& t = img->sprite ? img->sprite->texture : nullptr;
        t && t->Width() > 0 && t->Height() > 0) {
        const SpriteAtlas::Region at = _sprites.Find(t);
        tex = at.texture;
        eng::Rect u = img->sprite->UVRect();
        uv[0] = {u.x, u.y};
        uv[1] = {u.x, u.y + u.height};
        uv[2] = {u.x + u.width, u.y + u.height};
        uv[3] = {u.x + u.width, u.y};
        for (auto& q : uv) q = q * at.scale + at.offset;
        mode = 1;
    }
    glm::vec4 shape(0.0f);
    if (mode == 0 && (img->cornerRadius > 0.0f || img->outlineWidth > 0.0f)) {
        const glm::vec2 half(std::fabs(r.width) * 0.5f, std::fabs(r.height) * 0.5f);
        const float radius = std::clamp(img->cornerRadius, 0.0f, std::min(half.x, half.y));
        if (half.x > 0.0f && half.y > 0.0f) {
            shape = glm::vec4(half, radius, std::max(img->outlineWidth, 0.0f));
            for (int i = 0; i < 4; ++i)
                uv[i] = local[i] - glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
            mode = 3;
        }
    }
    Quad(p, uv, color, mode, tex, shape);
}

void UiPass::DrawLabel(eng::Node* n, eng::Label* label) {
    auto* rt = n->GetComponent<eng::RectTransform>();
    if (!rt || !rt->Resolved() || label->text.empty() || label->color.a <= 0.001f) return;
    const eng::Rect& r = rt->ResolvedRect();
    const glm::mat3& m = rt->ResolvedToScreen();
    float scale = glm::length(glm::vec2(m[0]));  // layout units to pixels
    if (scale <= 0.0001f) return;
    using A = eng::Label::Alignment;
    (void)A::UpperLeft;
    const int a = int(label->alignment);
    const glm::vec4 rect(r.x, r.y, r.width, r.height);
    if (_laidCount == _laid.size()) _laid.emplace_back();
    LaidText& laid = _laid[_laidCount++];
    if (laid.atlas != _atlas.Generation() || laid.text != label->text ||
        laid.richText != label->richText || laid.fontSize != label->fontSize ||
        laid.alignment != a || laid.lineSpacing != label->lineSpacing ||
        laid.color != label->color || laid.rect != rect || laid.toScreen != m) {
        // The generation before the layout: one that filled the atlas and cleared it has
        // glyphs placed before the clearing, and is laid out again in the walk after.
        const uint64_t atlas = _atlas.Generation();
        TextLayout::Metrics metrics;
        metrics.advance = [&](uint32_t cp, float size) {
            int px = int(std::lround(size * scale));
            return _atlas.Get(cp, px).advance / scale;
        };
        int refPx = std::max(1, int(std::lround(label->fontSize * scale)));
        metrics.ascent = _atlas.Ascent(refPx) / float(refPx);
        metrics.lineHeight = _atlas.LineHeight(refPx) / float(refPx);
        auto h = TextLayout::HAlign(a % 3);
        auto v = TextLayout::VAlign(a / 3);
        auto placed =
            TextLayout::Layout(label->text, label->richText, float(label->fontSize), label->color,
                               label->lineSpacing, r.width, r.height, h, v, metrics,
                               // Centred text is set in even lines; a ragged left edge would
                               // show the unevenness balancing takes away.
                               h == TextLayout::HAlign::Center);
        laid.glyphs.clear();
        for (auto& pl : placed) {
            int px = int(std::lround(pl.size * scale));
            const GlyphAtlas::Glyph& g = _atlas.Get(pl.codepoint, px);
            if (!g.valid || g.x1 <= g.x0) continue;
            float inv = 1.0f / scale;
            glm::vec2 o = glm::vec2(r.x, r.y) + pl.pen;
            glm::vec2 local[4] = {o + glm::vec2(g.x0, g.y0) * inv, o + glm::vec2(g.x0, g.y1) * inv,
                                  o + glm::vec2(g.x1, g.y1) * inv, o + glm::vec2(g.x1, g.y0) * inv};
            LaidText::Glyph& out = laid.glyphs.emplace_back();
            for (int i = 0; i < 4; ++i) out.p[i] = glm::vec2(m * glm::vec3(local[i], 1.0f));
            // Atlas rows run top-down within a glyph: the top edge samples v0.
            out.uv[0] = {g.u0, g.v1};
            out.uv[1] = {g.u0, g.v0};
            out.uv[2] = {g.u1, g.v0};
            out.uv[3] = {g.u1, g.v1};
            out.color = pl.color;
        }
        laid.atlas = atlas;
        laid.text = label->text;
        laid.richText = label->richText;
        laid.fontSize = label->fontSize;
        laid.alignment = a;
        laid.lineSpacing = label->lineSpacing;
        laid.color = label->color;
        laid.rect = rect;
        laid.toScreen = m;
    }
    for (const LaidText::Glyph& g : laid.glyphs) Quad(g.p, g.uv, g.color, 2, 0);
}

void UiPass::Walk(eng::Node* n, float canvasScale) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    if (auto* c = n->GetComponent<eng::Canvas>(); c && !c->Enabled()) return;
    if (auto* img = n->GetComponent<eng::Image>(); img && img->Enabled()) DrawImage(n, img);
    if (auto* label = n->GetComponent<eng::Label>(); label && label->Enabled()) DrawLabel(n, label);
    // A button that cannot be pressed fades its caption and icons too, not only its own
    // background, so a locked button does not read as a live one.
    const glm::vec4 outer = _inheritedTint;
    if (auto* b = n->GetComponent<eng::Button>();
        b && b->State() == eng::Button::Transition::Disabled)
        _inheritedTint *= glm::vec4(1.0f, 1.0f, 1.0f, b->disabledColor.a);
    for (auto& ch : n->Children()) Walk(ch.get(), canvasScale);
    _inheritedTint = outer;
}

void UiPass::Build(eng::World& world, int width, int height) {
    std::swap(_quads, _lastQuads);
    std::swap(_quadTextures, _lastQuadTextures);
    std::swap(_quadBoxes, _lastQuadBoxes);
    _lastSpriteUploads = _spriteUploads;
    _frame = glm::vec2(float(width), float(height));
    std::vector<eng::Canvas*>& canvases = _canvases;
    canvases.clear();
    for (auto& r : world.Roots()) CollectCanvases(r.get(), canvases);
    // Stable, and without the buffer std::stable_sort takes: there are a few canvases.
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j)
            std::swap(canvases[j], canvases[j - 1]);
    _atlas.TakeReset();
    // The glyph atlas is refilled when it runs out of room: the glyphs laid out before that
    // point at places that now hold others, so the frame is laid out again (into an atlas
    // holding only this frame's glyphs).
    for (int pass = 0; pass < 2; ++pass) {
        _quads.clear();
        _quadTextures.clear();
        _quadBoxes.clear();
        _laidCount = 0;
        for (eng::Canvas* c : canvases)
            if (c->Enabled()) Walk(c->node(), c->ScaleFactor());
        if (!_atlas.TakeReset()) break;
    }
    _sprites.Collect();
    _spriteUploads = _sprites.Uploads();
    // The glyphs' new rows go up now, while the frame is worked out, not among its draws.
    _glyphTexture = _atlas.Texture();
    if (_quads.size() != _lastQuads.size() || _quadTextures != _lastQuadTextures ||
        !std::equal(_quads.begin(), _quads.end(), _lastQuads.begin(), SameVertex))
        _uploaded = false;
}

void UiPass::AddChanges(Damage& damage) const {
    // A picture uploaded again may show other pixels under the same coordinates.
    if (_spriteUploads != _lastSpriteUploads) {
        damage.AddAll();
        return;
    }
    const size_t now = _quadTextures.size(), before = _lastQuadTextures.size();
    const auto same = [&](size_t i, size_t j) {
        return _quadTextures[i] == _lastQuadTextures[j] &&
               std::equal(&_quads[i * 6], &_quads[i * 6] + 6, &_lastQuads[j * 6], SameVertex);
    };
    const auto add = [&](const std::vector<glm::vec4>& boxes, size_t i) {
        damage.Add(glm::vec2(boxes[i]), glm::vec2(boxes[i].z, boxes[i].w));
    };
    if (now == before) {
        // The same number of quads: those that differ (a clock's digits, a moving bar).
        for (size_t i = 0; i < now; ++i)
            if (!same(i, i)) {
                add(_lastQuadBoxes, i);
                add(_quadBoxes, i);
            }
        return;
    }
    // Quads came or went: what lies between the equal beginning and the equal end.
    size_t first = 0;
    while (first < now && first < before && same(first, first)) ++first;
    size_t tail = 0;
    while (tail < now - first && tail < before - first && same(now - 1 - tail, before - 1 - tail))
        ++tail;
    for (size_t i = first; i < before - tail; ++i) add(_lastQuadBoxes, i);
    for (size_t i = first; i < now - tail; ++i) add(_quadBoxes, i);
}

int UiPass::Draw(GlState& gl, int width, int height, const glm::ivec4& within) {
    const auto touches = [&](size_t i) { return Damage::Touches(_quadBoxes[i], within); };
    const size_t count = _quadTextures.size();
    size_t from = 0, to = count;
    while (from < to && !touches(from)) ++from;
    while (to > from && !touches(to - 1)) --to;
    if (from == to) return 0;
    gl.Set(GlState::kDepthTest, false);
    gl.Set(GlState::kCullFace, false);
    gl.Set(GlState::kBlend, true);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(_program.Id());
    // The program keeps its uniforms (the samplers' units were set with it).
    if (_screenSet != glm::vec2(float(width), float(height))) {
        _screenSet = glm::vec2(float(width), float(height));
        glUniform2f(_uScreen, _screenSet.x, _screenSet.y);
        gl.Count();
    }
    gl.BindVertexArray(_vao);
    if (!_uploaded) {
        gl.BindArrayBuffer(_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_quads.size() * sizeof(Vertex)), _quads.data(),
                     GL_DYNAMIC_DRAW);
        gl.Count();
        _uploaded = true;
    }
    gl.BindTexture(1, _glyphTexture);
    int calls = 0;
    // The quads from the first to the last that touch the rectangle, in batches.
    for (size_t first = from; first < to;) {
        // A batch runs on until a picture of another texture than its own comes.
        unsigned tex = 0;
        size_t end = first;
        for (; end < to; ++end) {
            const unsigned t = _quadTextures[end];
            if (t == 0) continue;
            if (tex != 0 && t != tex) break;
            tex = t;
        }
        gl.BindTexture(0, tex ? tex : _white);
        glDrawArrays(GL_TRIANGLES, GLint(first * 6), GLsizei((end - first) * 6));
        gl.Count();
        ++calls;
        first = end;
    }
    return calls;
}

}  // namespace render
