#include "platform/web/WebWindow.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/system/Log.h"
#include "engine/system/Screen.h"
#include "engine/ui/Rect.h"

namespace {

// Whether the page's layout may have moved since the canvas was last measured. Reading the
// canvas's box and the probe's style every frame costs about a tenth of the page's main-thread
// time a frame, so the page says when to read them again: a resize (which browsers
// also send when the pixel ratio changes), a turn of the phone, the visual viewport
// changing, the canvas's own box changing size.
bool g_layoutMoved = true;

// clang-format off
EM_JS(void, zindle_watch_layout, (const char* selector), {
    const moved = function() { Module["_zindle_web_layout_moved"](); };
    if (!window.zindleLayoutWatch) {
        window.zindleLayoutWatch = {observer : null};
        window.addEventListener("resize", moved);
        window.addEventListener("orientationchange", moved);
        if (window.visualViewport) window.visualViewport.addEventListener("resize", moved);
        if (typeof ResizeObserver === "function")
            window.zindleLayoutWatch.observer = new ResizeObserver(moved);
    }
    const canvas = document.querySelector(UTF8ToString(selector));
    if (canvas && window.zindleLayoutWatch.observer) window.zindleLayoutWatch.observer.observe(canvas);
});
// clang-format on

// The canvas's box (left, top, width, height in CSS pixels), the device pixel ratio, the
// safe-area insets (top, right, bottom, left), read from a probe element whose padding is
// env(safe-area-inset-*), and the viewport's size the insets are measured in. Fills 11
// doubles; 0 when the selector matches nothing.
// clang-format off
EM_JS(int, zindle_canvas_metrics, (const char* selector, double* out), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return 0;
    const r = canvas.getBoundingClientRect();
    let probe = document.getElementById("zindle-safe-area");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "zindle-safe-area";
        probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) " +
            "env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    const s = getComputedStyle(probe);
    const v = [r.left, r.top, r.width, r.height, window.devicePixelRatio || 1,
               parseFloat(s.paddingTop) || 0, parseFloat(s.paddingRight) || 0,
               parseFloat(s.paddingBottom) || 0, parseFloat(s.paddingLeft) || 0,
               document.documentElement.clientWidth || window.innerWidth,
               document.documentElement.clientHeight || window.innerHeight];
    for (let i = 0; i < v.length; i++) HEAPF64[(out >> 3) + i] = v[i];
    return 1;
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zindle_web_layout_moved() {
    g_layoutMoved = true;
}

namespace platform {

WebWindow::~WebWindow() {
    Close();
}

bool WebWindow::Open(const std::string& canvas) {
    _canvas = canvas;
    // The canvas takes its drawing size before the context is made: a context made first
    // allocates its buffers at the canvas's default size and again at once at the real one,
    // which costs a software renderer tens of milliseconds of the first frame.
    zindle_watch_layout(_canvas.c_str());
    Measure();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    // Multisampled where the page found WebGL on a graphics processor (index.html made the
    // context so); a software renderer pays for every sample of every pixel.
    // clang-format off
    attrs.antialias = EM_ASM_INT({ return Module["zindleAntialias"] === false ? 0 : 1; });
    // clang-format on
    attrs.premultipliedAlpha = EM_FALSE;
    // The canvas keeps its pixels from frame to frame: the renderer then draws only what
    // changed, and nothing at all while the screen stands still, where a canvas that is
    // cleared after every frame would have it draw everything every frame. Keeping them
    // costs the browser a copy of the frame when one is drawn (about a tenth of a whole
    // frame's drawing on a software renderer).
    attrs.preserveDrawingBuffer = EM_TRUE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    // The renderer draws with WebGL 2's core alone. Asking the browser for every extension
    // it has, as the context would by default, is one round trip to the GPU process each:
    // tens of milliseconds before the first frame.
    attrs.enableExtensionsByDefault = EM_FALSE;
    _context = emscripten_webgl_create_context(_canvas.c_str(), &attrs);
    if (_context <= 0) {
        _error = "this browser cannot give the page a WebGL 2 context (code " +
                 std::to_string(_context) + ")";
        _context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    // The page makes the context early, while the code loads (index.html); the browser then
    // hands that one over whatever is asked for here, so the two must ask alike.
    EmscriptenWebGLContextAttributes got;
    const bool known =
        emscripten_webgl_get_context_attributes(_context, &got) == EMSCRIPTEN_RESULT_SUCCESS;
    if (known &&
        (bool(got.alpha) != bool(attrs.alpha) || bool(got.depth) != bool(attrs.depth) ||
         bool(got.stencil) != bool(attrs.stencil) || bool(got.antialias) != bool(attrs.antialias) ||
         bool(got.premultipliedAlpha) != bool(attrs.premultipliedAlpha) ||
         bool(got.preserveDrawingBuffer) != bool(attrs.preserveDrawingBuffer)))
        eng::Log::Warning(
            "The canvas's WebGL context was made with other attributes than the game asks for "
            "(alpha, depth, stencil, antialias, premultiplied alpha, preserved drawing buffer): "
            "the page's early context in index.html and WebWindow must agree");
    // Only a context that says it keeps its pixels is drawn on in parts.
    _keepsFrame = known && got.preserveDrawingBuffer;
    return true;
}

void WebWindow::Close() {
    if (!_context) return;
    emscripten_webgl_destroy_context(_context);
    _context = 0;
}

void WebWindow::Update() {
    if (!g_layoutMoved) return;
    Measure();
}

void WebWindow::Measure() {
    g_layoutMoved = false;
    double m[11];
    if (!zindle_canvas_metrics(_canvas.c_str(), m)) return;
    _box = {m[0], m[1], std::max(m[2], 1.0), std::max(m[3], 1.0)};
    const double ratio = m[4] > 0 ? m[4] : 1.0;
    const glm::ivec2 size(std::max(1, int(std::lround(_box.z * ratio))),
                          std::max(1, int(std::lround(_box.w * ratio))));
    // The insets are the viewport's; what the canvas loses is the part of it outside the
    // viewport's safe rectangle (all of an inset on a phone, where the canvas is the whole
    // screen; little or nothing of a side inset where the canvas is a centred column).
    const double viewWidth = m[9] > 0 ? m[9] : _box.z, viewHeight = m[10] > 0 ? m[10] : _box.w;
    _view = {viewWidth, viewHeight};
    const glm::dvec4 insets(std::max(0.0, m[5] - _box.y),                          // top
                            std::max(0.0, _box.x + _box.z - (viewWidth - m[6])),   // right
                            std::max(0.0, _box.y + _box.w - (viewHeight - m[7])),  // bottom
                            std::max(0.0, m[8] - _box.x));                         // left
    if (size == _size && insets == _insets) return;
    if (size != _size) {
        // Setting a canvas's size, even to the one it has, throws its drawing buffer away.
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(_canvas.c_str(), &w, &h);
        if (glm::ivec2(w, h) != size)
            emscripten_set_canvas_element_size(_canvas.c_str(), size.x, size.y);
    }
    _size = size;
    _insets = insets;
    eng::Screen::SetSize(size.x, size.y);
    if (insets == glm::dvec4(0.0)) {
        eng::Screen::ResetSafeArea();
    } else {
        const float sx = float(size.x / _box.z), sy = float(size.y / _box.w);
        const float left = float(insets.w) * sx, right = float(insets.y) * sx;
        const float top = float(insets.x) * sy, bottom = float(insets.z) * sy;
        eng::Screen::SetSafeArea(eng::Rect(left, bottom, std::max(1.0f, size.x - left - right),
                                           std::max(1.0f, size.y - top - bottom)));
    }
}

glm::vec4 WebWindow::PageRect() const {
    const double sx = double(_size.x) / _box.z, sy = double(_size.y) / _box.w;
    const double below = _view.y - (_box.y + _box.w);  // CSS pixels under the canvas
    return glm::vec4(float(-_box.x * sx), float(-below * sy), float(_view.x * sx),
                     float(_view.y * sy));
}

glm::vec2 WebWindow::ToPixels(double clientX, double clientY) const {
    const double sx = double(_size.x) / _box.z, sy = double(_size.y) / _box.w;
    return {float((clientX - _box.x) * sx), float(double(_size.y) - (clientY - _box.y) * sy)};
}

}  // namespace platform
