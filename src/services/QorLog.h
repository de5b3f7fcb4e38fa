#pragma once
#include <vector>

#include "engine/system/Math.h"

// Writes point lists to the log in one message, for looking at generated geometry.
class QorLog {
  public:
    // Each vector as "(x, y, z)" with 4 decimals, followed by one blank.
    static void Log(const std::vector<glm::vec3>& points);
    static void Log(const std::vector<glm::vec2>& points);
};
