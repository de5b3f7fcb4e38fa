#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

// A sprite (or a plain colour without one) stretched over the rectangle; Sliced keeps
// the sprite's border at its pixel size and stretches the middle.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
};

}  // namespace eng
