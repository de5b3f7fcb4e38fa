#pragma once
#include <string>

namespace render {
class Renderer;
}

// The Chinese font of the browser build, which the first download leaves out: the page
// fetches it at the start when a Chinese language is stored or asked for, and otherwise
// when the player picks one. Until it is in, frames that would show Chinese text wait, so
// no frame shows a missing-glyph box in its place.
class ChineseFont {
  public:
    explicit ChineseFont(std::string path) : _path(std::move(path)) {}

    // The font is in the page's file system (fetched before the game started).
    bool Present() const;
    void MarkLoaded() { _state = State::Loaded; }
    // True while the current frame has to wait for the font: a Chinese language is on
    // and the font is on its way (asked for on the first call). Adds the font to the
    // renderer once it has come; a font that fails to come is logged and waited for no
    // longer.
    bool Hold(render::Renderer& renderer);

  private:
    enum class State { Absent, Requested, Loaded };
    std::string _path;
    State _state = State::Absent;
};
