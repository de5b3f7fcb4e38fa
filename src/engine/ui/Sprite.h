#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"

namespace eng {

// A rectangle of a texture, in texture pixels, with an optional nine-slice border
// (left, bottom, right, top, pixels) for images that stretch without distorting corners.
class Sprite {
  public:
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    glm::vec4 border{0.0f};

    Sprite() = default;
    // The whole texture.
    Sprite(std::string spriteName, std::shared_ptr<Texture> tex);
    Sprite(std::string spriteName, std::shared_ptr<Texture> tex, const Rect& pixelRect);

    // The rectangle in texture coordinates (0..1); the unit square without a texture.
    Rect UVRect() const;
};

}  // namespace eng
