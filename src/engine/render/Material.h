#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/system/Math.h"

namespace eng {

// Surface description for the renderer: a colour, an optional texture, lit or unlit.
// Materials are shared by std::shared_ptr and compared by identity: two renderers show
// "the same material" only when they hold the same object, whatever its fields.
class Material {
  public:
    std::string name;
    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> texture;  // optional
    bool unlit = false;                // ignore the light (UI-like flat colour)

    Material() = default;
    explicit Material(std::string materialName, glm::vec4 materialColor = glm::vec4(1.0f))
        : name(std::move(materialName)), color(materialColor) {}
};

}  // namespace eng
