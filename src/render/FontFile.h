#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Checks a TrueType file (or the first face of a collection) before the rasteriser reads it.
// The rasteriser follows the file's offsets and counts without looking at the file's size, so
// every part it will read is checked here first: the table directory, the character map it
// picks, the metrics, the glyph locations and, glyph by glyph as they are first asked for,
// each outline and the parts of a compound glyph. Outlines in the compact font format are
// not taken (the rasteriser's reader of them is not bounded).
class FontFile {
  public:
    // A glyph's outline extent in font units, its control points included.
    struct Extent {
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };

    // Reads the file's structure; false with the reason when the rasteriser cannot be given
    // it. `data` must stay alive and unchanged while this object is used.
    bool Parse(const uint8_t* data, size_t size, std::string& why);

    // Where the face starts in the file, as the rasteriser's start-up takes it.
    int FaceOffset() const { return int(_face); }
    int GlyphCount() const { return _glyphCount; }
    // Ascent minus descent, in font units (positive in a usable file).
    int Height() const { return _height; }

    // Whether the rasteriser may read and draw the glyph: its outline and those of its parts
    // lie inside the file, are of the forms it takes, and stay inside the range of its
    // coordinates. Fills the outline's extent. Answers are kept, so each glyph is read once.
    bool GlyphUsable(int glyph, Extent& extent);

  private:
    struct Table {
        uint32_t offset = 0, length = 0;
        bool found = false;
    };
    // -1 unknown, 0 unusable, 1 usable.
    struct GlyphState {
        int8_t state = -1;
        Extent extent;
        uint32_t points = 0;  // outline points the rasteriser will make, parts included
        int height = 0;       // levels of parts below the glyph (the rasteriser recurses)
    };

    bool Inside(uint64_t offset, uint64_t length) const {
        return offset <= _size && length <= _size - offset;
    }
    uint8_t U8(uint64_t at) const { return _data[at]; }
    uint16_t U16(uint64_t at) const { return uint16_t(_data[at] << 8 | _data[at + 1]); }
    int16_t S16(uint64_t at) const { return int16_t(U16(at)); }
    uint32_t U32(uint64_t at) const {
        return uint32_t(_data[at]) << 24 | uint32_t(_data[at + 1]) << 16 |
               uint32_t(_data[at + 2]) << 8 | uint32_t(_data[at + 3]);
    }
    Table Find(const char* tag) const;
    bool CheckCharacterMap(const Table& cmap, std::string& why) const;
    bool CheckGlyph(int glyph, int depth);
    bool SimpleGlyph(uint64_t at, uint64_t end, GlyphState& out) const;
    bool CompoundGlyph(uint64_t at, uint64_t end, int depth, GlyphState& out);
    // Where a glyph's outline lies in the file; false for an empty glyph.
    bool GlyphRange(int glyph, uint64_t& at, uint64_t& end) const;

    const uint8_t* _data = nullptr;
    uint64_t _size = 0;
    uint32_t _face = 0;
    int _glyphCount = 0;
    int _height = 0;
    int _locFormat = 0;
    Table _loca, _glyf;
    std::vector<GlyphState> _glyphs;
};

}  // namespace render
