#pragma once
#include <string>

#include "engine/system/Math.h"

namespace platform {

// The page's canvas with its WebGL 2 context. The canvas is laid out by the page (CSS);
// Update() gives it as many drawing pixels as it has device pixels (CSS size times
// devicePixelRatio), keeps the screen size in step, and turns the page's safe-area insets
// (notches, rounded corners, home bar) into the screen's safe area.
class WebWindow {
  public:
    WebWindow() = default;
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    // `canvas` is a CSS selector ("#canvas"). False with the reason in LastError().
    bool Open(const std::string& canvas);
    void Close();
    // Once per frame, before the world steps: measures the canvas again when the page says
    // its layout may have moved.
    void Update();
    glm::ivec2 DrawableSize() const { return _size; }
    // The page's viewport in the canvas's drawing pixels (origin at the canvas's lower
    // left, y up): x, y, width, height. The canvas itself on a phone held upright; a wider
    // rectangle around it where the canvas is a centred column.
    glm::vec4 PageRect() const;
    // A point in the page's CSS pixels (clientX, clientY) as screen pixels: origin at the
    // canvas's bottom left, y up.
    glm::vec2 ToPixels(double clientX, double clientY) const;
    const std::string& Canvas() const { return _canvas; }
    // Whether the canvas keeps what was drawn on it until it is drawn over (its context
    // preserves the drawing buffer), so that a frame may redraw only what changed.
    bool KeepsFrame() const { return _keepsFrame; }
    const std::string& LastError() const { return _error; }

  private:
    // Reads the canvas's layout.
    void Measure();

    std::string _canvas;
    int _context = 0;
    glm::ivec2 _size{1, 1};
    // The canvas's box in CSS pixels: left, top, width, height.
    glm::dvec4 _box{0.0, 0.0, 1.0, 1.0};
    glm::dvec2 _view{1.0, 1.0};  // the viewport's size in CSS pixels
    glm::dvec4 _insets{-1.0};    // top, right, bottom, left in CSS pixels, as last applied
    bool _keepsFrame = false;
    std::string _error;
};

}  // namespace platform
