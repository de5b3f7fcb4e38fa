#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace eng {

// Draws its node's MeshFilter mesh with a material while enabled and active. The
// material is shared, never copied: assigning one object to several renderers is how
// they show (and are known to have) the same material.
class MeshRenderer : public Component {
  public:
    std::shared_ptr<Material> material;
    bool castShadows = false;
};

}  // namespace eng
