#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/system/Math.h"

namespace eng {
class Texture;
}

namespace render {

// The UI's pictures packed into one GL texture, so that images drawn one after another
// share a texture and go out in one draw. A picture is placed on first use (shelf packing,
// with a one-pixel border copied from its edges, so that filtering at the edge samples what
// clamping to the edge would) and uploaded again when its version changes. One that does
// not fit (too large, or the atlas full) gets a texture of its own instead.
class SpriteAtlas {
  public:
    // Where a picture is: the GL texture, and the map from the picture's texture
    // coordinates (0..1) to that texture's: uv * scale + offset.
    struct Region {
        unsigned texture = 0;
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
    };

    explicit SpriteAtlas(int size = 512) : _size(size) {}
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    Region Find(const std::shared_ptr<eng::Texture>& texture);
    // Gives back what pictures no longer held by anyone had: their own textures, and the
    // whole atlas once none of its pictures is left.
    void Collect();
    // How many times pictures were uploaded so far: a change means that some picture may
    // show other pixels than before under the same texture coordinates.
    uint64_t Uploads() const { return _uploads; }

  private:
    struct Entry {
        std::weak_ptr<eng::Texture> source;
        uint64_t version = ~0ull;
        int width = 0, height = 0;
        int x = 0, y = 0;         // corner of the picture in the atlas (inside its border)
        unsigned ownTexture = 0;  // when it is not in the atlas
    };
    bool Place(int w, int h, int& x, int& y);
    void Upload(Entry& e, const eng::Texture& t);
    Region RegionOf(const Entry& e) const;

    int _size;
    unsigned _atlas = 0;
    int _shelfX = 0, _shelfY = 0, _shelfH = 0;
    std::unordered_map<const eng::Texture*, Entry> _entries;
    uint64_t _uploads = 0;
};

}  // namespace render
