#include "render/BackdropPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace render {
namespace {
// Points are in the frame's pixels, placed by uPlace (the grid's is the identity, the
// disc's takes its own frame onto the screen's ellipse); the disc's darkness is scaled by
// the shadow's strength.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
uniform mat3 uPlace;
uniform float uStrength;
out vec4 vColor;
void main() {
    vColor = vec4(aColor.rgb, aColor.a * uStrength);
    vec2 p = (uPlace * vec3(aPos, 1.0)).xy;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The grid drawn shown again: a quad over the frame (a strip of four corners), each pixel
// taking the texel of its own place, which leaves out any filtering or rounding of where
// it falls.
const char* kCopyVertex = R"(#version 300 es
void main() {
    gl_Position = vec4(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0,
                       0.0, 1.0);
}
)";
const char* kCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uGrid;  // on a texture unit of its own, kGridUnit
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uGrid, ivec2(gl_FragCoord.xy), 0);
}
)";
// The grid's texture keeps a unit the UI's textures do not take, so that the rectangles of
// a frame drawn in parts do not bind it again each.
constexpr int kGridUnit = 2;
}  // namespace

BackdropPass::~BackdropPass() {
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    for (Target* t : {&_gridTarget, &_shadowTarget}) {
        if (t->framebuffer) glDeleteFramebuffers(1, &t->framebuffer);
        if (t->texture) glDeleteTextures(1, &t->texture);
    }
}

bool BackdropPass::Init(std::string& error) {
    if (!_program.Build(kVertex, GlProgram::kColourFragment, error)) return false;
    if (_intoTexture) {
        if (!_copy.Build(kCopyVertex, kCopyFragment, error)) return false;
        _copy.Use();
        glUniform1i(_copy.Uniform("uGrid"), kGridUnit);
    }
    _uScreen = _program.Uniform("uScreen");
    _uPlace = _program.Uniform("uPlace");
    _uStrength = _program.Uniform("uStrength");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, r));
    // The grid's corners are shared by its cells, and the disc's points by its rings: both
    // are drawn by index, the grid's corners first in the buffer, the disc's points after.
    std::vector<uint16_t> indices;
    const auto corner = [](int column, int row) { return row * (kColumns + 1) + column; };
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int a = corner(column, row), b = corner(column + 1, row);
            const int c = corner(column, row + 1), d = corner(column + 1, row + 1);
            for (int i : {a, c, b, b, c, d}) indices.push_back(uint16_t(i));
        }
    _gridIndices = int(indices.size());
    _discFirst = (kColumns + 1) * (kRows + 1);
    // The disc in its own frame (radius 1): its centre, then ring by ring outwards. Its
    // alpha is how much light it takes at full strength, so that blending keeps 1 - alpha
    // of the backdrop: (1 - d²)², the soft fall-off to nothing at the rim.
    Backdrop unit;
    unit.shadowStrength = 1.0f;
    _vertices.assign(1, Vertex{0, 0, 0, 0, 0, 1.0f - unit.ShadowLight(0.0f)});
    for (int ring = 1; ring <= kRings; ++ring)
        for (int step = 0; step < kSegments; ++step) {
            const float d = kRingRadii[ring];
            const float angle = 2.0f * 3.14159265f * float(step) / float(kSegments);
            _vertices.push_back(Vertex{d * std::cos(angle), d * std::sin(angle), 0, 0, 0,
                                       1.0f - unit.ShadowLight(d)});
        }
    const auto point = [&](int ring, int step) {
        return ring == 0 ? _discFirst : _discFirst + 1 + (ring - 1) * kSegments + step % kSegments;
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int step = 0; step < kSegments; ++step) {
            const int a = point(ring, step), b = point(ring, step + 1);
            const int c = point(ring + 1, step), d = point(ring + 1, step + 1);
            if (ring > 0)
                for (int i : {a, c, b}) indices.push_back(uint16_t(i));
            for (int i : {b, c, d}) indices.push_back(uint16_t(i));
        }
    _discIndices = int(indices.size()) - _gridIndices;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr((_discFirst + _vertices.size()) * sizeof(Vertex)),
                 nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(_discFirst * sizeof(Vertex)),
                    GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data());
    _gridBuilt = false;
    _textured = _shadowed = false;
    _set = Uniforms{};
    return true;
}

void BackdropPass::SetUniforms(GlState& gl, glm::vec2 screen, const glm::mat3& place,
                               float strength) {
    gl.UseProgram(_program.Id());
    // Compared bit for bit: a value equal to the one held but for its zero's sign is set.
    const auto differs = [&](const auto& now, const auto& before) {
        return !_set.known || std::memcmp(&now, &before, sizeof now) != 0;
    };
    if (differs(screen, _set.screen)) {
        glUniform2f(_uScreen, screen.x, screen.y);
        gl.Count();
    }
    if (differs(place, _set.place)) {
        glUniformMatrix3fv(_uPlace, 1, GL_FALSE, glm::value_ptr(place));
        gl.Count();
    }
    if (differs(strength, _set.strength)) {
        glUniform1f(_uStrength, strength);
        gl.Count();
    }
    _set = Uniforms{true, screen, place, strength};
}

bool BackdropPass::Ready(GlState& gl, Target& t, int width, int height) {
    if (!t.texture) {
        glGenTextures(1, &t.texture);
        glGenFramebuffers(1, &t.framebuffer);
        gl.Count(2);
    }
    gl.BindDrawFramebuffer(t.framebuffer);
    if (t.size != glm::ivec2(width, height)) {
        gl.BindTexture(kGridUnit, t.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture,
                               0);
        // A frame larger than the driver's textures is drawn straight into the frame.
        t.complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        t.size = {width, height};
        gl.Count(5);
    }
    return t.complete;
}

bool BackdropPass::Into(GlState& gl, Target& t, int width, int height, const Backdrop* shadow,
                        const Damage* fresh) {
    const unsigned framebuffer = gl.DrawFramebuffer(), reading = gl.ReadFramebuffer();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
    gl.Count(2);
    const bool ready = Ready(gl, t, width, height);
    if (ready) {
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        gl.Count(2);
        if (!shadow) {
            DrawGrid(gl, width, height);
        } else {
            gl.BindReadFramebuffer(_gridTarget.framebuffer);
            for (int i = 0; i < fresh->Count(); ++i) {
                const glm::ivec4 r = fresh->Box(i);
                glBlitFramebuffer(r.x, r.y, r.x + r.z, r.y + r.w, r.x, r.y, r.x + r.z, r.y + r.w,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
                gl.Count();
            }
            DrawDisc(gl, *shadow, width, height);
        }
    }
    gl.BindDrawFramebuffer(framebuffer);
    gl.BindReadFramebuffer(reading);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    gl.Count();
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        gl.Count();
    }
    return ready;
}

void BackdropPass::BuildGrid(GlState& gl, const Backdrop& b, int width, int height) {
    _vertices.clear();
    const auto corner = [&](int column, int row) {
        const glm::vec2 p(float(width) * float(column) / float(kColumns),
                          float(height) * float(row) / float(kRows));
        const glm::vec3 c = b.Colour(p);
        return Vertex{p.x, p.y, c.r, c.g, c.b, 1.0f};
    };
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column <= kColumns; ++column) _vertices.push_back(corner(column, row));
    gl.BindArrayBuffer(_vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_vertices.size() * sizeof(Vertex)),
                    _vertices.data());
    gl.Count();
    _grid = b;
    _gridSize = {width, height};
    _gridBuilt = true;
    _textured = _shadowed = false;
    if (!_intoTexture) return;
    _textured = Into(gl, _gridTarget, width, height, nullptr, nullptr);
}

void BackdropPass::DrawShadowed(GlState& gl, const Backdrop& b, int width, int height) {
    // Where the texture holds this grid already, only the old shadow's box (and the pixel
    // around it its edge is smoothed over) needs the grid again; else all of it.
    Damage fresh(glm::ivec2(width, height));
    if (_shadowed && _shadowTarget.size == glm::ivec2(width, height)) {
        const glm::vec4 box = _shadowedFor.ShadowBox();
        fresh.Add(glm::vec2(box), glm::vec2(box.z, box.w));
    } else {
        fresh.AddAll();
    }
    _shadowed = Into(gl, _shadowTarget, width, height, &b, &fresh);
    _shadowedFor = b;
}

void BackdropPass::DrawGrid(GlState& gl, int width, int height) {
    gl.Set(GlState::kBlend, false);
    SetUniforms(gl, glm::vec2(float(width), float(height)), glm::mat3(1.0f), 1.0f);
    glDrawElements(GL_TRIANGLES, _gridIndices, GL_UNSIGNED_SHORT, nullptr);
    gl.Count();
}

void BackdropPass::DrawDisc(GlState& gl, const Backdrop& b, int width, int height) {
    // What is drawn keeps 1 - alpha of the backdrop's colour, as the shadow's light.
    gl.Set(GlState::kBlend, true);
    gl.BlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    const glm::mat3 place(glm::vec3(b.shadowAxes[0], 0.0f), glm::vec3(b.shadowAxes[1], 0.0f),
                          glm::vec3(b.shadowCentre, 1.0f));
    SetUniforms(gl, glm::vec2(float(width), float(height)), place, b.shadowStrength);
    glDrawElements(GL_TRIANGLES, _discIndices, GL_UNSIGNED_SHORT,
                   (void*)(size_t(_gridIndices) * sizeof(uint16_t)));
    gl.Count();
}

void BackdropPass::Prepare(GlState& gl, const Backdrop& b, int width, int height) {
    _frameSize = {width, height};
    _shown = Shown::kNothing;
    if (width <= 0 || height <= 0) return;
    gl.Set(GlState::kDepthTest, false);
    gl.Set(GlState::kCullFace, false);
    gl.BindVertexArray(_vao);
    // The grid does not depend on the shadow.
    const Backdrop colours = b.WithoutShadow();
    if (!_gridBuilt || !(colours == _grid) || _gridSize != glm::ivec2(width, height))
        BuildGrid(gl, colours, width, height);
    const bool shadow = b.shadowStrength > 0.0f;
    _still = b == _frame ? std::min(_still + 1, kStillFrames) : 0;
    if (!_textured) {
        _shown = Shown::kStraight;
    } else if (!shadow) {
        _shown = Shown::kGrid;
    } else if (_shadowed && b == _shadowedFor) {
        _shown = Shown::kShadowed;
    } else if (_still >= kStillFrames) {
        // Still for a while: likely to stay so (the block at rest or turning about its
        // middle). A shadow that stops for a frame between steps (some animations move it
        // in every other frame or so) is not drawn into the texture only to move on.
        DrawShadowed(gl, b, width, height);
        _shown = _shadowed ? Shown::kShadowed : Shown::kGridAndDisc;
    } else {
        _shown = Shown::kGridAndDisc;
    }
    _frame = b;
    if (_shown == Shown::kStraight) return;

    // A blit cannot draw into a multisampled target; asked once a target.
    const unsigned drawing = gl.DrawFramebuffer();
    if (_samplesOf != int64_t(drawing)) {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        gl.Count();
        _blit = samples == 0;
        _samplesOf = drawing;
    }
    if (_blit) _readTarget = gl.ReadFramebuffer();
}

int BackdropPass::Copy(GlState& gl, const Target& t, const glm::ivec4& box) {
    if (_blit) {
        gl.BindReadFramebuffer(t.framebuffer);
        glBlitFramebuffer(box.x, box.y, box.x + box.z, box.y + box.w, box.x, box.y, box.x + box.z,
                          box.y + box.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.Count();
        gl.BindReadFramebuffer(_readTarget);
        return 0;
    }
    gl.UseProgram(_copy.Id());
    gl.BindTexture(kGridUnit, t.texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.Count();
    return 1;
}

int BackdropPass::Draw(GlState& gl, const glm::ivec4& box) {
    if (_shown == Shown::kNothing) return 0;
    const int width = _frameSize.x, height = _frameSize.y;
    gl.Set(GlState::kDepthTest, false);
    gl.Set(GlState::kCullFace, false);
    gl.Set(GlState::kBlend, false);  // opaque: nothing of what lies under it is read
    gl.BindVertexArray(_vao);
    int calls = 0;
    switch (_shown) {
        case Shown::kShadowed:
            return Copy(gl, _shadowTarget, box);
        case Shown::kStraight:
            DrawGrid(gl, width, height);
            calls = 1;
            break;
        default:
            calls = Copy(gl, _gridTarget, box);
            break;
    }
    if (_frame.shadowStrength > 0.0f) {
        DrawDisc(gl, _frame, width, height);
        ++calls;
    }
    return calls;
}

int BackdropPass::Draw(GlState& gl, const Backdrop& b, int width, int height) {
    Prepare(gl, b, width, height);
    return Draw(gl, glm::ivec4(0, 0, width, height));
}

}  // namespace render
