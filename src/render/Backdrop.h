#pragma once
#include "engine/system/Math.h"

namespace eng {
class ContactShadow;
}

namespace render {

// What lies behind the scene, worked out for one frame: a vertical gradient about the
// camera's clear colour (a little lighter at the top, darker at the bottom; the middle keeps
// the colour itself), darkened softly towards the corners, and the contact shadow projected
// onto the screen. The gradient and the darkening are laid over the page the canvas sits on
// (all of it where the canvas fills the screen, as a phone's does; a wider page than a
// centred column), so that whatever the page paints beside the canvas with Colour() joins
// it without a seam. No GL here: BackdropPass draws it.
class Backdrop {
  public:
    glm::vec4 top{0.0f}, bottom{0.0f};  // colours at the page's top and bottom edges
    // The page in the canvas's pixels (origin at the canvas's lower left): x, y, width,
    // height.
    glm::vec4 page{0.0f, 0.0f, 1.0f, 1.0f};
    // The shadow disc seen through the camera, as an ellipse: ShadowAt(p) is where pixel p
    // (origin at the lower left) falls in the disc's own frame, (0, 0) at its centre and
    // length 1 on its rim; the axes are the ellipse's two half axes on the screen, the
    // columns of the inverse of shadowInverse. Without a shadow, strength is 0.
    float shadowStrength = 0.0f;
    glm::vec2 shadowCentre{0.0f};
    glm::mat2 shadowInverse{1.0f};
    glm::mat2 shadowAxes{1.0f};

    // `viewProj` is the camera's; `shadow` may be null. Sizes in pixels; `page` as above,
    // the canvas itself when its width is zero.
    static Backdrop Of(glm::vec4 clearColor, const glm::mat4& viewProj,
                       const eng::ContactShadow* shadow, int width, int height,
                       glm::vec4 page = glm::vec4(0.0f));

    glm::vec2 ShadowAt(glm::vec2 pixel) const { return shadowInverse * (pixel - shadowCentre); }
    // The backdrop's colour at a point of the canvas (in pixels from its lower left corner,
    // a pixel's colour being the one at its centre; the point may lie beyond the canvas, on
    // the page), without the shadow.
    glm::vec3 Colour(glm::vec2 pixel) const;
    // How much light the darkening of the corners leaves at a point of the page given as
    // q in [-1, 1] on either axis (the page's middle at 0): 1 in the middle, 0.8 at most
    // in the corners.
    static float Vignette(glm::vec2 q);
    // How much light the shadow leaves at distance d from its centre in the disc's frame
    // (1 on the rim and beyond).
    float ShadowLight(float d) const;

    // The box of pixels the shadow darkens (lowest corner, highest corner); empty (lowest
    // above highest) without a shadow.
    glm::vec4 ShadowBox() const;
    // The backdrop without its shadow.
    Backdrop WithoutShadow() const;
    // The backdrop with its shadow moved onto a grid of places and strengths so fine that
    // no pixel's light changes by more than half a step of eight-bit colour: a shadow that
    // creeps by a fraction of a pixel a frame (its block easing out of a turn, the sums
    // behind it rounding a little differently each frame) then stands still for frames on
    // end, to the bit, and need not be drawn again.
    Backdrop Steady() const;

    bool operator==(const Backdrop&) const = default;
};

}  // namespace render
