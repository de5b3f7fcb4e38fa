#pragma once
#include "engine/system/Math.h"

namespace eng {

// Four floats worked on lane by lane, in one instruction where the machine has them (the
// compilers' vector extension; elsewhere one lane after another). Each lane is the same
// operation on the same values as a float alone, so a product or sum worked out in lanes
// has the bits it has worked out float by float, in the same order.
namespace lanes {

using F4 = float __attribute__((vector_size(16)));

inline F4 Splat(float f) {
    return F4{f, f, f, f};
}
inline F4 Load(const glm::vec3& v) {
    return F4{v.x, v.y, v.z, 0.0f};
}
inline F4 Load(const glm::vec4& v) {
    return F4{v.x, v.y, v.z, v.w};
}
inline glm::vec3 Vec3(F4 v) {
    return {v[0], v[1], v[2]};
}

}  // namespace lanes
}  // namespace eng
