#pragma once
#include "engine/system/Math.h"

namespace eng {
class ContactShadow;
}

namespace render {

// What lies behind the scene, worked out for one frame: a vertical gradient about the
// camera's clear colour (a little lighter at the top, darker at the bottom; the middle of
// the screen keeps the colour itself), which the shader darkens softly towards the corners,
// and the contact shadow projected onto the screen. No GL here: the UI pass draws it.
class Backdrop {
  public:
    glm::vec4 top{0.0f}, bottom{0.0f};  // colours at the top and bottom edges
    // The shadow disc seen through the camera, as an ellipse: ShadowAt(p) is where pixel p
    // (origin at the lower left) falls in the disc's own frame, (0, 0) at its centre and
    // length 1 on its rim. Without a shadow, strength is 0.
    float shadowStrength = 0.0f;
    glm::vec2 shadowCentre{0.0f};
    glm::mat2 shadowInverse{1.0f};

    // `viewProj` is the camera's; `shadow` may be null. Sizes in pixels.
    static Backdrop Of(glm::vec4 clearColor, const glm::mat4& viewProj,
                       const eng::ContactShadow* shadow, int width, int height);

    glm::vec2 ShadowAt(glm::vec2 pixel) const { return shadowInverse * (pixel - shadowCentre); }
};

}  // namespace render
