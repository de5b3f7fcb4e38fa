#pragma once
#include "engine/system/Math.h"

namespace eng {

// Scene-wide lighting the renderer reads each frame.
struct RenderSettings {
    static inline glm::vec3 ambientLight{0.35f, 0.37f, 0.42f};
};

}  // namespace eng
