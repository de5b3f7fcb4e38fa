/*
 * Gives each picture a place in a shared GL texture or a texture of its own, and keeps its pixels
 * current. Find drives this: it makes or renews the entry, has Place reserve room, calls Upload
 * when the version differs and returns the region to draw with. Collect releases what expired
 * pictures held. These calls and the destructor need the GL context current.
 */
#include "render/SpriteAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "engine/render/Texture.h"

namespace render {
namespace {
// A picture larger than this on a side keeps a texture of its own: it would take too
// much of the atlas.
constexpr int kLargest = 256;

// With null pixels this only reserves storage, whose contents are undefined until an upload. The
// caller owns the name.
unsigned NewTexture(int w, int h, const void* pixels) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return id;
}
}  // namespace

SpriteAtlas::~SpriteAtlas() {
    for (auto& [k, e] : _entries)
        if (e.ownTexture) glDeleteTextures(1, &e.ownTexture);
    if (_atlas) glDeleteTextures(1, &_atlas);
}

// Fills shelves left to right and stacks them by their tallest picture. In a 512 atlas, widths of
// 200 with heights 40, 60 and 30 land at (0,0), (200,0) and (0,60), as a third 200 would reach
// 600.
bool SpriteAtlas::Place(int w, int h, int& x, int& y) {
    if (w > _size || h > _size) return false;
    if (_shelfX + w > _size) {  // next shelf
        _shelfY += _shelfH;
        _shelfX = 0;
        _shelfH = 0;
    }
    if (_shelfY + h > _size) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w;
    _shelfH = std::max(_shelfH, h);
    return true;
}

void SpriteAtlas::Upload(Entry& e, const eng::Texture& t) {
    ++_uploads;
    if (e.ownTexture) {
        glBindTexture(GL_TEXTURE_2D, e.ownTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.Pixels().data());
        return;
    }
    // The picture with its edge pixels repeated once around it.
    const int w = e.width + 2, h = e.height + 2;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    const uint8_t* src = t.Pixels().data();
    for (int y = 0; y < h; ++y) {
        // The clamp makes the border: for a width of 3, columns 0 to 4 read source columns 0, 0,
        // 1, 2, 2.
        const int sy = std::clamp(y - 1, 0, e.height - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - 1, 0, e.width - 1);
            const uint8_t* s = src + (size_t(sy) * size_t(e.width) + size_t(sx)) * 4;
            std::copy_n(s, 4, &px[(size_t(y) * size_t(w) + size_t(x)) * 4]);
        }
    }
    glBindTexture(GL_TEXTURE_2D, _atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, e.x - 1, e.y - 1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
}

SpriteAtlas::Region SpriteAtlas::RegionOf(const Entry& e) const {
    if (e.ownTexture) return {e.ownTexture, glm::vec2(0.0f), glm::vec2(1.0f)};
    // A 64 pixel picture placed first in a 512 atlas has its corner at 1, so offset 1/512 and
    // scale 0.125.
    const float s = float(_size);
    return {_atlas, glm::vec2(float(e.x), float(e.y)) / s,
            glm::vec2(float(e.width), float(e.height)) / s};
}

SpriteAtlas::Region SpriteAtlas::Find(const std::shared_ptr<eng::Texture>& t) {
    Entry& e = _entries[t.get()];
    // A fresh entry locks to null, which also differs from t, so first use takes the same path as
    // a reused address.
    const bool recycled = e.source.lock() != t;  // a new texture at an old address
    if (recycled || e.width != t->Width() || e.height != t->Height()) {
        if (e.ownTexture) glDeleteTextures(1, &e.ownTexture);
        e = Entry{};
        e.source = t;
        e.width = t->Width();
        e.height = t->Height();
        int x = 0, y = 0;
        if (e.width <= kLargest && e.height <= kLargest && Place(e.width + 2, e.height + 2, x, y)) {
            if (!_atlas) _atlas = NewTexture(_size, _size, nullptr);
            e.x = x + 1;
            e.y = y + 1;
        } else {
            e.ownTexture = NewTexture(e.width, e.height, nullptr);
        }
    }
    // A renewed entry starts at version ~0, so its new place is normally filled in this same call.
    if (e.version != t->Version()) {
        Upload(e, *t);
        e.version = t->Version();
    }
    return RegionOf(e);
}

void SpriteAtlas::Collect() {
    bool atlasUsed = false;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.source.expired()) {
            if (it->second.ownTexture) glDeleteTextures(1, &it->second.ownTexture);
            it = _entries.erase(it);
            continue;
        }
        // One living picture in the atlas keeps all of it: places of expired ones are not reused
        // singly.
        atlasUsed |= it->second.ownTexture == 0;
        ++it;
    }
    if (!atlasUsed && _atlas) {  // start over: every place is free again
        glDeleteTextures(1, &_atlas);
        _atlas = 0;
        _shelfX = _shelfY = _shelfH = 0;
    }
}

}  // namespace render
