#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {

// Draws its node's MeshFilter mesh with a material while enabled and active. The
// material is shared, never copied: assigning one object to several renderers is how
// they show (and are known to have) the same material.
class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    std::shared_ptr<Material> material;
    bool castShadows = false;
    // Multiplied into the material's colour when drawn: a shade of this renderer's own, for
    // a look its (shared) material must not take.
    glm::vec4 tint{1.0f};
};

}  // namespace eng
