#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace render {

// Glyphs rasterised on demand with stb_truetype into one single-channel texture. Fonts
// form a fallback chain: a code point the first font lacks comes from the next (Latin
// first, then Chinese). When the texture fills up it is cleared and refilled.
class GlyphAtlas {
  public:
    struct Glyph {
        float u0, v0, u1, v1;  // texture coordinates
        float x0, y0, x1, y1;  // quad relative to the pen on the baseline, pixels, y up
        float advance;
        bool valid;
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Adds a font file to the chain (TrueType or the first face of a collection). A file that
    // is damaged, truncated or of a form the rasteriser cannot take is refused, with the
    // reason naming the file, and the chain goes on without it. Glyphs already drawn are
    // drawn again on their next use.
    bool AddFont(const std::string& path, std::string& error);
    // The same for a font already in memory; `name` goes into the reason.
    bool AddFontData(const std::string& name, std::vector<uint8_t> data, std::string& error);
    size_t FontCount() const { return _fonts.size(); }
    // Adds fonts from `path` (tried first) or the given fallbacks.
    const Glyph& Get(uint32_t codepoint, int pixelSize);
    float Ascent(int pixelSize) const;  // of the first font, pixels
    float LineHeight(int pixelSize) const;
    unsigned Texture();  // uploads the rows that changed; the GL texture name
    // Whether any glyph was evicted since the last call (cached quads must be rebuilt).
    bool TakeReset();
    // Changes whenever a glyph laid out before may be drawn otherwise now: a font added,
    // the texture cleared. Text laid out at one generation may be kept while it stands.
    uint64_t Generation() const { return _generation; }

  private:
    struct Font;
    bool Place(int w, int h, int& x, int& y);
    void Clear();

    std::vector<std::unique_ptr<Font>> _fonts;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::vector<uint8_t> _pixels;
    int _size = 1024;
    int _shelfX = 1, _shelfY = 1, _shelfH = 0;
    unsigned _texture = 0;
    // The rows drawn on since the last upload, [from, to); a new glyph sends its own rows,
    // not the whole megabyte of the texture.
    int _dirtyFrom = 0, _dirtyTo = 0;
    void MarkDirty(int from, int to);
    bool _reset = false;
    uint64_t _generation = 0;
};

}  // namespace render
