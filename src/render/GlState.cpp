/*
 * Filters GL state changes: a setter compares the wanted value with the one last known, returns
 * early if they match, and otherwise calls GL, stores the value and counts the call. Unknown
 * values match nothing, so the first call after a forget goes out. The framebuffer getters fill
 * the same stored values by asking GL. A change made straight to GL leaves the stored value stale
 * until it is forgotten.
 */
#include "render/GlState.h"

#include <GLES3/gl3.h>

#include <cstring>

namespace render {
namespace {
// Indexed by GlState::Cap, so the order must follow that enum.
constexpr GLenum kCaps[GlState::kCapCount] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST,
                                              GL_SCISSOR_TEST};
}  // namespace

void GlState::Forget() {
    // The count outlives the reset, which would otherwise put it back to 0.
    const uint64_t calls = _calls;
    *this = GlState{};
    _calls = calls;
}

void GlState::ForgetBindings() {
    _program = _vao = _arrayBuffer = -1;
    _activeUnit = -1;
    _textures.fill(-1);
}

// Compared as signed 64-bit values, so every unsigned name, 0 included, differs from the -1 of
// unknown.
void GlState::UseProgram(unsigned program) {
    if (_program == int64_t(program)) return;
    glUseProgram(program);
    _program = program;
    ++_calls;
}

void GlState::BindVertexArray(unsigned vao) {
    if (_vao == int64_t(vao)) return;
    glBindVertexArray(vao);
    _vao = vao;
    ++_calls;
}

void GlState::BindArrayBuffer(unsigned buffer) {
    if (_arrayBuffer == int64_t(buffer)) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    _arrayBuffer = buffer;
    ++_calls;
}

void GlState::ActiveTexture(int unit) {
    if (_activeUnit == unit) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    _activeUnit = unit;
    ++_calls;
}

// glBindTexture acts on the active unit, so that is switched first. Where the texture is already
// bound nothing is called, and the active unit stays whatever it was.
void GlState::BindTexture(int unit, unsigned texture) {
    auto& bound = _textures[size_t(unit)];
    if (bound == int64_t(texture)) return;
    ActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    bound = texture;
    ++_calls;
}

// Asks GL only while the binding is unknown. The answer is kept, so a later bind of the same
// framebuffer is left out.
unsigned GlState::DrawFramebuffer() {
    if (_drawFramebuffer < 0) {
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        _drawFramebuffer = bound;
        ++_calls;
    }
    return unsigned(_drawFramebuffer);
}

unsigned GlState::ReadFramebuffer() {
    if (_readFramebuffer < 0) {
        GLint bound = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
        _readFramebuffer = bound;
        ++_calls;
    }
    return unsigned(_readFramebuffer);
}

void GlState::BindDrawFramebuffer(unsigned framebuffer) {
    if (_drawFramebuffer == int64_t(framebuffer)) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    _drawFramebuffer = framebuffer;
    ++_calls;
}

void GlState::BindReadFramebuffer(unsigned framebuffer) {
    if (_readFramebuffer == int64_t(framebuffer)) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    _readFramebuffer = framebuffer;
    ++_calls;
}

void GlState::Set(Cap cap, bool on) {
    int& known = _caps[size_t(cap)];
    if (known == int(on)) return;
    if (on)
        glEnable(kCaps[cap]);
    else
        glDisable(kCaps[cap]);
    known = int(on);
    ++_calls;
}

void GlState::BlendFunc(unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha) {
    const std::array<int64_t, 4> want{src, dst, srcAlpha, dstAlpha};
    if (_blend == want) return;
    glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
    _blend = want;
    ++_calls;
}

void GlState::DepthFunc(unsigned func) {
    if (_depthFunc == int64_t(func)) return;
    glDepthFunc(func);
    _depthFunc = func;
    ++_calls;
}

void GlState::FrontFace(unsigned mode) {
    if (_frontFace == int64_t(mode)) return;
    glFrontFace(mode);
    _frontFace = mode;
    ++_calls;
}

void GlState::CullFace(unsigned mode) {
    if (_cullFace == int64_t(mode)) return;
    glCullFace(mode);
    _cullFace = mode;
    ++_calls;
}

// x and y may be negative, so -1 could not mark an unknown rectangle; a separate flag does.
void GlState::Viewport(int x, int y, int width, int height) {
    const std::array<int, 4> want{x, y, width, height};
    if (_viewportKnown && _viewport == want) return;
    glViewport(x, y, width, height);
    _viewport = want;
    _viewportKnown = true;
    ++_calls;
}

// Going from 0.0 to -0.0 counts as a change and is sent, while a NaN with the same bits is not.
void GlState::ClearColor(const glm::vec4& colour) {
    // Compared bit for bit, as the uniforms are.
    if (_clearKnown && std::memcmp(&_clear, &colour, sizeof colour) == 0) return;
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    _clear = colour;
    _clearKnown = true;
    ++_calls;
}

}  // namespace render
