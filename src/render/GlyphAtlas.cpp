#include "render/GlyphAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// The font rasteriser's implementation lives in this one file, kept private to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace render {

struct GlyphAtlas::Font {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
};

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
    auto font = std::make_unique<Font>();
    std::fseek(f, 0, SEEK_END);
    long len = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (len <= 0) {
        std::fclose(f);
        error = "empty font file " + path;
        return false;
    }
    font->data.resize(size_t(len));
    size_t got = std::fread(font->data.data(), 1, size_t(len), f);
    std::fclose(f);
    if (got != size_t(len)) {
        error = "cannot read font " + path;
        return false;
    }
    int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
        error = "not a TrueType font: " + path;
        return false;
    }
    _fonts.push_back(std::move(font));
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
    _dirty = true;
    _reset = true;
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
    for (auto& f : _fonts)
        if ((index = stbtt_FindGlyphIndex(&f->info, int(cp))) != 0) {
            font = f.get();
            break;
        }
    if (!font && !_fonts.empty()) {  // draw the first font's missing-glyph box
        font = _fonts[0].get();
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
    if (w > 0 && h > 0) {
        int ax, ay;
        if (!Place(w, h, ax, ay)) {
            Clear();
            if (!Place(w, h, ax, ay)) return _glyphs[key] = g;
        }
        stbtt_MakeGlyphBitmap(&font->info, &_pixels[size_t(ay) * size_t(_size) + size_t(ax)], w, h,
                              _size, scale, scale, index);
        _dirty = true;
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

unsigned GlyphAtlas::Texture() {
    if (!_texture) {
        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        _dirty = true;
    }
    if (_dirty) {
        glBindTexture(GL_TEXTURE_2D, _texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _size, _size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     _pixels.data());
        _dirty = false;
    }
    return _texture;
}

}  // namespace render
