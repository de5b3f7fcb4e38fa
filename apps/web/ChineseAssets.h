#pragma once
#include <memory>
#include <string>

class QorLocalizationAsset;

namespace render {
class Renderer;
}

// The Chinese font and texts of the browser build, which the first download leaves out:
// the page fetches them at the start when a Chinese language is stored or asked for, and
// otherwise when the player picks one. Until they are in, frames that would show Chinese
// text wait, so no frame shows a missing-glyph box or an English stand-in in its place.
class ChineseAssets {
  public:
    ChineseAssets(std::string fontPath, std::string textsPath)
        : _fontPath(std::move(fontPath)), _textsPath(std::move(textsPath)) {}

    // The font is in the page's file system (fetched before the game started).
    bool Present() const;
    // The font and texts came before the game started: the texts join the translation
    // table at the next Hold.
    void MarkLoaded() { _state = State::Loaded; }
    // True while the current frame has to wait: a Chinese language is on and the font
    // and texts are on their way (asked for on the first call). Adds the font to the
    // renderer and the texts to the translation table once they have come, and the texts
    // again to any table made afresh later; what fails to come is logged and waited for no
    // longer.
    bool Hold(render::Renderer& renderer);

  private:
    // The texts into the scene's translation table, where they are not yet.
    void AddTexts();

    enum class State { Absent, Requested, Loaded };
    std::string _fontPath;
    std::string _textsPath;
    State _state = State::Absent;
    std::weak_ptr<QorLocalizationAsset> _extended;  // the table they were last added to
};
