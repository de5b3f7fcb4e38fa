#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

// A sprite (or a plain colour without one) stretched over the rectangle; Sliced keeps
// the sprite's border at its pixel size and stretches the middle.
class Image : public ComponentOf<Image, Graphic> {
  public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    // Round corners of this radius, in the rectangle's own units (at most half its shorter
    // side), on an image without a sprite; 0 square.
    float cornerRadius = 0.0f;
    // With a width (same units), only a band that wide inside the rectangle's edge is drawn:
    // an outline of its shape, round corners included. On an image without a sprite.
    float outlineWidth = 0.0f;
};

}  // namespace eng
