#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/Math.h"
#include "render/BackdropPass.h"
#include "render/Damage.h"
#include "render/GlState.h"
#include "render/MeshPass.h"
#include "render/UiPass.h"

namespace eng {
class World;
}

namespace render {

struct FrameStats {
    int drawCalls = 0;
    int backdropCalls = 0;
    int meshCalls = 0;
    int uiCalls = 0;
    // Every GL call of the frame's drawing (uploads of meshes, glyphs and pictures that
    // changed, made while the frame is worked out, left out).
    int glCalls = 0;
    // The part of the frame drawn (x, y, width, height in pixels from the lower left, the
    // rectangle around all that was drawn): all of it unless the target keeps its frames,
    // nothing when the frame was as the last.
    glm::ivec4 drawn{0};
    // The rectangles drawn, each under a scissor of its own (x, y, width, height), and the
    // pixels they cover.
    int boxes = 0;
    std::array<glm::ivec4, Damage::kMaxBoxes> box{};
    int area = 0;
};

// The game's renderer: the backdrop (a gradient about the camera's clear colour and the
// contact shadow), the scene through the main camera over it, then the UI on top. Needs a
// current GLES 3.0 (or WebGL 2) context.
//
// A frame is worked out whole before anything is drawn. On a target that keeps its pixels
// from one frame to the next (SetKeepsFrame), only the part that differs from the last
// frame is drawn again, every pass cut to each of the few rectangles that hold the changes
// (Damage), which gives the pixels a whole frame would; a frame like the last draws nothing, so the
// browser has nothing to show anew. On a software renderer that is most of a frame's cost: a
// puzzle's screen stands still but for its clock and what the player touches.
class Renderer {
  public:
    // Fonts are tried in order for every character (Latin first, then Chinese). Loads the
    // fonts (logging those refused), then does what Init(error) does.
    bool Init(const std::vector<std::string>& fontPaths, std::string& error);
    // The start in parts, for a caller that reads the fonts while its window opens: LoadFonts
    // reads and checks the font files into the chain, touching neither GL nor the log (so it
    // may run on a thread of its own before Init), and returns why each refused font was
    // refused; ReportFonts logs that, and that labels stay empty when no font was loaded;
    // Init builds the programs and buffers on the current GL context and logs nothing.
    std::vector<std::string> LoadFonts(const std::vector<std::string>& fontPaths);
    void ReportFonts(const std::vector<std::string>& refused);
    bool Init(std::string& error);
    // A font that arrives after the start (the browser fetches the Chinese one only when it
    // is needed) joins the end of the chain; glyphs are drawn again, so none keeps the
    // missing-glyph box it had before.
    bool AddFont(const std::string& path, std::string& error);
    FrameStats Draw(eng::World& world, int width, int height);
    // Whether what a frame draws stays in the target until the next frame draws over it
    // (a browser canvas that preserves its drawing buffer). Off by default: a window's
    // buffers after a swap hold nothing that may be drawn over. Turning it on draws the
    // next frame whole.
    void SetKeepsFrame(bool keeps);
    // Whether nothing but this renderer makes GL calls on its context between its frames
    // (a browser page whose platform layer makes none). Then the GL state a frame leaves
    // (capabilities, blend and depth state, viewport, clear colour) is taken as the next
    // frame's start and not set again, where otherwise every frame sets all it uses. Off
    // by default.
    void SetSoleGlUser(bool sole) {
        if (sole != _soleGlUser) _gl.Forget();
        _soleGlUser = sole;
    }
    // The next frame is drawn whole (the target lost what it held).
    void Invalidate() { _drawnOnce = false; }
    // The page the canvas sits on, in the canvas's pixels (origin at its lower left): x, y,
    // width, height. The backdrop's gradient and darkened corners are laid over it, so that
    // a page wider than the canvas can paint the rest in the same colours (Backdrop::Colour
    // of LastBackdrop()). By default, and with a zero width, the canvas itself.
    void SetPage(glm::vec4 page) { _page = page; }
    // The backdrop of the last drawn frame.
    const Backdrop& LastBackdrop() const { return _backdrop; }
    // The last drawn frame as RGBA rows, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    // The Debian paths of the fonts, overridable by ZINDLE_FONT_LATIN / ZINDLE_FONT_CJK.
    static std::vector<std::string> DefaultFontPaths();

  private:
    GlState _gl;
    BackdropPass _backdropPass;
    Backdrop _backdrop, _lastBackdrop;
    bool _keepsFrame = false;
    bool _soleGlUser = false;
    bool _drawnOnce = false;  // whether the target holds the last frame
    // The first frame has the driver build each pass's shaders as the pass is drawn; a
    // software renderer builds them on this thread while its own threads wait for the frame
    // to be flushed. Flushing after each pass of the first frame has them fill one pass's
    // pixels while the next pass's shaders are built (the pixels are the same).
    bool _firstFrame = true;
    void FlushFirstFrame();
    glm::ivec2 _lastSize{0};
    bool _lastCamera = false;
    glm::vec4 _page{0.0f};
    MeshPass _meshes;
    UiPass _ui;
};

}  // namespace render
