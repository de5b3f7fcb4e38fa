#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/system/Math.h"

namespace render {

// The GL state the renderer's passes set, kept so that a call that would set what is
// already set is left out, and a count of the GL calls made through it. A software
// renderer (and the browser's glue, about two and a half microseconds a call) pays for
// every call, set to the same value or not.
//
// It knows only what went through it: Forget() makes every kind of state unknown again,
// so the next call of each goes out. The renderer forgets at the start of every frame, so
// whatever the platform or a test sets between frames is never taken for the state.
// Where nothing but the renderer touches the context (a browser page's canvas), it forgets
// only the bindings at a frame's start (ForgetBindings: its own uploads bind buffers,
// vertex arrays and textures past the cache while the frame is worked out) and keeps the
// rest from frame to frame. The scissor's rectangle is the caller's and is not kept.
class GlState {
  public:
    enum Cap { kBlend, kCullFace, kDepthTest, kScissorTest, kCapCount };
    static constexpr int kUnits = 3;

    void Forget();
    // The program, the vertex array, the array buffer, the textures and the active unit
    // unknown again; capabilities, blend and depth state, faces, viewport, clear colour
    // and the framebuffers (which no upload binds) kept.
    void ForgetBindings();
    void UseProgram(unsigned program);
    void BindVertexArray(unsigned vao);
    void BindArrayBuffer(unsigned buffer);
    // Binds a 2D texture to texture unit `unit` (0 to kUnits - 1).
    void BindTexture(int unit, unsigned texture);
    // The framebuffers bound for drawing and for reading, asked of GL where unknown.
    unsigned DrawFramebuffer();
    unsigned ReadFramebuffer();
    void BindDrawFramebuffer(unsigned framebuffer);
    void BindReadFramebuffer(unsigned framebuffer);
    void Set(Cap cap, bool on);
    void BlendFunc(unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha);
    void DepthFunc(unsigned func);
    void FrontFace(unsigned mode);
    void CullFace(unsigned mode);
    void Viewport(int x, int y, int width, int height);
    void ClearColor(const glm::vec4& colour);

    // For a call made straight to GL: counted, never left out.
    void Count(int calls = 1) { _calls += uint64_t(calls); }
    // All calls made or counted since the start.
    uint64_t Calls() const { return _calls; }

  private:
    void ActiveTexture(int unit);

    // -1 where unknown.
    int64_t _program = -1, _vao = -1, _arrayBuffer = -1;
    int _activeUnit = -1;
    std::array<int64_t, kUnits> _textures{-1, -1, -1};
    std::array<int, kCapCount> _caps{-1, -1, -1, -1};
    std::array<int64_t, 4> _blend{-1, -1, -1, -1};
    int64_t _depthFunc = -1, _frontFace = -1, _cullFace = -1;
    int64_t _drawFramebuffer = -1, _readFramebuffer = -1;
    bool _viewportKnown = false, _clearKnown = false;
    std::array<int, 4> _viewport{};
    glm::vec4 _clear{0.0f};
    uint64_t _calls = 0;
};

}  // namespace render
