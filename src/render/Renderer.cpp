#include "render/Renderer.h"

#include <GLES3/gl3.h>

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/system/Log.h"

namespace render {

std::vector<std::string> Renderer::DefaultFontPaths() {
    const char* latin = std::getenv("ZINDLE_FONT_LATIN");
    const char* cjk = std::getenv("ZINDLE_FONT_CJK");
    return {latin && *latin ? latin : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            cjk && *cjk ? cjk : "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

bool Renderer::Init(const std::vector<std::string>& fontPaths, std::string& error) {
    ReportFonts(LoadFonts(fontPaths));
    return Init(error);
}

std::vector<std::string> Renderer::LoadFonts(const std::vector<std::string>& fontPaths) {
    std::vector<std::string> refused;
    for (auto& p : fontPaths) {
        std::string fontError;
        if (!_ui.Atlas().AddFont(p, fontError)) refused.push_back(std::move(fontError));
    }
    return refused;
}

void Renderer::ReportFonts(const std::vector<std::string>& refused) {
    for (const std::string& why : refused) eng::Log::Warning("Font not loaded: " + why);
    if (_ui.Atlas().FontCount() == 0)
        eng::Log::Error("No font could be loaded: labels stay empty.");
}

bool Renderer::Init(std::string& error) {
    return _backdropPass.Init(error) && _meshes.Init(error) && _ui.Init(error);
}

bool Renderer::AddFont(const std::string& path, std::string& error) {
    return _ui.Atlas().AddFont(path, error);
}

void Renderer::SetKeepsFrame(bool keeps) {
    if (keeps != _keepsFrame) _drawnOnce = false;
    _keepsFrame = keeps;
}

FrameStats Renderer::Draw(eng::World& world, int width, int height) {
    FrameStats s;
    eng::Camera* cam = eng::Camera::Main();
    const glm::vec4 clear = cam ? cam->clearColor : glm::vec4(0, 0, 0, 1);
    const glm::ivec2 size(width, height);

    // The whole frame first: what the passes draw and where it differs from the last one.
    _lastBackdrop = _backdrop;
    if (cam) {
        _meshes.Gather(world);
        _backdrop =
            Backdrop::Of(clear, cam->ViewProjectionMatrix(), _meshes.Shadow(), width, height, _page)
                .Steady();
    } else {
        _backdrop = Backdrop{};
    }
    _meshes.Prepare(cam, width, height);
    _ui.Build(world, width, height);
    Damage damage(size);
    if (!_keepsFrame || !_drawnOnce || size != _lastSize || bool(cam) != _lastCamera ||
        !(_backdrop.WithoutShadow() == _lastBackdrop.WithoutShadow())) {
        damage.AddAll();
    } else {
        if (!(_backdrop == _lastBackdrop)) {
            const glm::vec4 before = _lastBackdrop.ShadowBox(), now = _backdrop.ShadowBox();
            damage.Add(glm::vec2(before), glm::vec2(before.z, before.w));
            damage.Add(glm::vec2(now), glm::vec2(now.z, now.w));
        }
        _meshes.AddChanges(damage);
        _ui.AddChanges(damage);
    }
    _drawnOnce = true;
    _lastSize = size;
    _lastCamera = cam != nullptr;
    if (damage.Empty()) return s;

    s.drawn = damage.Bounds();
    s.boxes = damage.Count();
    s.area = damage.Area();
    // What the platform or a test set since the last frame is not known; where the context
    // is the renderer's alone, only what its own uploads bound past the cache is not.
    if (_soleGlUser)
        _gl.ForgetBindings();
    else
        _gl.Forget();
    const uint64_t callsBefore = _gl.Calls();
    _gl.Viewport(0, 0, width, height);
    const bool cut = !damage.All();
    if (_soleGlUser) {
        _gl.Set(GlState::kScissorTest, cut);
    } else if (cut) {
        glEnable(GL_SCISSOR_TEST);  // others leave it off
        _gl.Count();
    }
    _gl.ClearColor(clear);
    if (cam) _backdropPass.Prepare(_gl, _backdrop, width, height);
    // Each rectangle is drawn as the whole frame would be there: every pass again under its
    // scissor. Where two overlap, the second draws the same pixels over the first's.
    for (int i = 0; i < damage.Count(); ++i) {
        const glm::ivec4 box = damage.Box(i);
        s.box[size_t(i)] = box;
        if (cut) {
            glScissor(box.x, box.y, box.z, box.w);
            _gl.Count();
        }
        // The backdrop covers every pixel: with a camera only the depth needs clearing.
        glClear(cam ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        _gl.Count();
        if (cam) s.backdropCalls += _backdropPass.Draw(_gl, box);
        FlushFirstFrame();
        s.meshCalls += _meshes.Draw(_gl, box);
        FlushFirstFrame();
        s.uiCalls += _ui.Draw(_gl, width, height, box);
    }
    _firstFrame = false;
    s.drawCalls = s.backdropCalls + s.meshCalls + s.uiCalls;
    // Others find the scissor off after a frame, as before it; the sole user's next frame
    // sets it as that frame needs.
    if (cut && !_soleGlUser) {
        glDisable(GL_SCISSOR_TEST);
        _gl.Count();
    }
    s.glCalls = int(_gl.Calls() - callsBefore);
    return s;
}

void Renderer::FlushFirstFrame() {
    if (!_firstFrame) return;
    glFlush();
    _gl.Count();
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom-up; pictures go top-down.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[size_t(height - 1 - y) * stride], stride, &out[size_t(y) * stride]);
    return out;
}

}  // namespace render
