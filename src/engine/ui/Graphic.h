#pragma once
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {

// Something the UI draws inside its node's RectTransform: the base of Image and Label.
// An active, enabled graphic with raycastTarget set catches the pointer.
class Graphic : public ComponentOf<Graphic> {
  public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
};

}  // namespace eng
