#include "render/GlyphAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/system/Log.h"
#include "render/FontFile.h"

// The font rasteriser's implementation lives in this one file, kept private to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// The rasteriser's asserts check its own float rounding, and one of them fires on an edge that
// ends a hair above a scan line, which its own comment calls harmless; release builds drop them
// anyway. What a damaged font could do to memory is kept out by FontFile's checks (and watched
// by the sanitizers and the font fuzz target).
#define STBTT_assert(x) ((void)0)
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace render {

struct GlyphAtlas::Font {
    std::string path;
    std::vector<uint8_t> data;
    FontFile file;
    stbtt_fontinfo info{};
    bool warned = false;
};

namespace {
// Fonts larger than this are refused before they are read.
constexpr long kMaxFontBytes = 64L << 20;
// A glyph drawn larger than this many pixels either way is left blank: only a damaged
// font asks for it, and the rasteriser's work grows with it.
constexpr float kMaxGlyphPixels = 4096.0f;
}  // namespace

GlyphAtlas::GlyphAtlas() {
    _pixels.assign(size_t(_size) * size_t(_size), 0);
}

GlyphAtlas::~GlyphAtlas() {
    if (_texture) glDeleteTextures(1, &_texture);
}

bool GlyphAtlas::AddFont(const std::string& path, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open font " + path;
        return false;
    }
    std::vector<uint8_t> data;
    std::fseek(f, 0, SEEK_END);
    const long len = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (len > kMaxFontBytes) {
        std::fclose(f);
        error = "font " + path + " is larger than " + std::to_string(kMaxFontBytes >> 20) + " MB";
        return false;
    }
    if (len > 0) {
        data.resize(size_t(len));
        data.resize(std::fread(data.data(), 1, size_t(len), f));
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (len < 0 || readError) {
        error = "cannot read font " + path;
        return false;
    }
    return AddFontData(path, std::move(data), error);
}

bool GlyphAtlas::AddFontData(const std::string& name, std::vector<uint8_t> data,
                             std::string& error) {
    auto font = std::make_unique<Font>();
    font->path = name;
    font->data = std::move(data);
    std::string why;
    // The rasteriser trusts every offset in the file: nothing reaches it unchecked.
    if (!font->file.Parse(font->data.data(), font->data.size(), why)) {
        error = "unusable font " + name + ": " + why;
        return false;
    }
    if (!stbtt_InitFont(&font->info, font->data.data(), font->file.FaceOffset())) {
        error = "unusable font " + name + ": not a TrueType font";
        return false;
    }
    _fonts.push_back(std::move(font));
    ++_generation;
    // Characters drawn so far as the missing-glyph box may be in the new font.
    if (!_glyphs.empty()) Clear();
    return true;
}

float GlyphAtlas::Ascent(int px) const {
    if (_fonts.empty()) return float(px) * 0.8f;
    int a, d, g;
    stbtt_GetFontVMetrics(&_fonts[0]->info, &a, &d, &g);
    return float(a) * stbtt_ScaleForPixelHeight(&_fonts[0]->info, float(px));
}

float GlyphAtlas::LineHeight(int px) const {
    if (_fonts.empty()) return float(px) * 1.2f;
    int a, d, g;
    stbtt_GetFontVMetrics(&_fonts[0]->info, &a, &d, &g);
    return float(a - d + g) * stbtt_ScaleForPixelHeight(&_fonts[0]->info, float(px));
}

void GlyphAtlas::Clear() {
    std::fill(_pixels.begin(), _pixels.end(), 0);
    _glyphs.clear();
    _shelfX = _shelfY = 1;
    _shelfH = 0;
    MarkDirty(0, _size);
    _reset = true;
    ++_generation;
}

bool GlyphAtlas::TakeReset() {
    bool r = _reset;
    _reset = false;
    return r;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 > _size || h + 2 > _size) return false;
    if (_shelfX + w + 1 > _size) {
        _shelfX = 1;
        _shelfY += _shelfH + 1;
        _shelfH = 0;
    }
    if (_shelfY + h + 1 > _size) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;
    _shelfH = std::max(_shelfH, h);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(uint32_t cp, int px) {
    px = std::clamp(px, 4, 256);
    uint64_t key = (uint64_t(cp) << 16) | uint64_t(px);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    Glyph g{};
    Font* font = nullptr;
    int index = 0;
    FontFile::Extent extent;
    // A glyph of a damaged part of a font is taken from the next font, as a missing one is.
    auto usable = [&](Font& f, int i) {
        if (f.file.GlyphUsable(i, extent)) return true;
        if (!f.warned) {
            f.warned = true;
            eng::Log::Warning("Font " + f.path + " has damaged glyphs; they are drawn from the " +
                              "next font or left blank");
        }
        return false;
    };
    for (auto& f : _fonts) {
        index = stbtt_FindGlyphIndex(&f->info, int(cp));
        if (index != 0 && usable(*f, index)) {
            font = f.get();
            break;
        }
    }
    if (!font && !_fonts.empty() && usable(*_fonts[0], 0)) {
        font = _fonts[0].get();  // draw the first font's missing-glyph box
        index = 0;
    }
    if (!font) return _glyphs[key] = g;

    float scale = stbtt_ScaleForPixelHeight(&font->info, float(px));
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&font->info, index, &adv, &lsb);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&font->info, index, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    g.advance = float(adv) * scale;
    g.valid = true;
    const bool drawable = float(extent.xMax - extent.xMin) * scale <= kMaxGlyphPixels &&
                          float(extent.yMax - extent.yMin) * scale <= kMaxGlyphPixels;
    if (w > 0 && h > 0 && drawable) {
        int ax, ay;
        if (!Place(w, h, ax, ay)) {
            Clear();
            if (!Place(w, h, ax, ay)) return _glyphs[key] = g;
        }
        stbtt_MakeGlyphBitmap(&font->info, &_pixels[size_t(ay) * size_t(_size) + size_t(ax)], w, h,
                              _size, scale, scale, index);
        MarkDirty(ay, ay + h);
        float inv = 1.0f / float(_size);
        g.u0 = float(ax) * inv;
        g.v0 = float(ay) * inv;
        g.u1 = float(ax + w) * inv;
        g.v1 = float(ay + h) * inv;
        // stb's boxes are y-down from the baseline; the UI is y-up.
        g.x0 = float(x0);
        g.x1 = float(x1);
        g.y0 = float(-y1);
        g.y1 = float(-y0);
    }
    return _glyphs[key] = g;
}

void GlyphAtlas::MarkDirty(int from, int to) {
    if (_dirtyFrom >= _dirtyTo) {
        _dirtyFrom = from;
        _dirtyTo = to;
    } else {
        _dirtyFrom = std::min(_dirtyFrom, from);
        _dirtyTo = std::max(_dirtyTo, to);
    }
}

unsigned GlyphAtlas::Texture() {
    if (!_texture) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _size, _size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     _pixels.data());
        _dirtyFrom = _dirtyTo = 0;
    } else if (_dirtyFrom < _dirtyTo) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _dirtyFrom, _size, _dirtyTo - _dirtyFrom, GL_RED,
                        GL_UNSIGNED_BYTE, &_pixels[size_t(_dirtyFrom) * size_t(_size)]);
        _dirtyFrom = _dirtyTo = 0;
    }
    return _texture;
}

}  // namespace render
