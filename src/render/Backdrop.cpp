#include "render/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/ContactShadow.h"
#include "engine/scene/Node.h"

namespace render {
namespace {
// How far the gradient runs from the clear colour at either edge.
constexpr float kTopLift = 1.14f;
constexpr float kBottomDrop = 0.80f;

std::optional<glm::vec2> ToPixels(const glm::mat4& viewProj, glm::vec3 world, glm::vec2 size) {
    const glm::vec4 c = viewProj * glm::vec4(world, 1.0f);
    if (c.w <= 1e-4f) return std::nullopt;  // at or behind the camera
    return (glm::vec2(c) / c.w * 0.5f + 0.5f) * size;
}
}  // namespace

float Backdrop::Vignette(glm::vec2 q) {
    return 1.0f - 0.2f * glm::smoothstep(0.3f, 2.0f, glm::dot(q, q));
}

float Backdrop::ShadowLight(float d) const {
    const float disc = std::max(1.0f - d * d, 0.0f);
    return 1.0f - shadowStrength * disc * disc;
}

glm::vec3 Backdrop::Colour(glm::vec2 pixel) const {
    const glm::vec2 at = (pixel - glm::vec2(page)) / glm::vec2(page.z, page.w);
    const glm::vec3 ramp =
        glm::mix(glm::vec3(bottom), glm::vec3(top), glm::clamp(at.y, 0.0f, 1.0f));
    return ramp * Vignette(at * 2.0f - 1.0f);
}

glm::vec4 Backdrop::ShadowBox() const {
    if (shadowStrength <= 0.0f) return glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    // The ellipse's points are centre + axes * (cos t, sin t): on each axis of the screen
    // it reaches as far as the length of that row of the axes.
    const glm::vec2 reach(glm::length(glm::vec2(shadowAxes[0].x, shadowAxes[1].x)),
                          glm::length(glm::vec2(shadowAxes[0].y, shadowAxes[1].y)));
    return glm::vec4(shadowCentre - reach, shadowCentre + reach);
}

Backdrop Backdrop::WithoutShadow() const {
    Backdrop b = *this;
    b.shadowStrength = 0.0f;
    b.shadowCentre = glm::vec2(0.0f);
    b.shadowInverse = b.shadowAxes = glm::mat2(1.0f);
    return b;
}

Backdrop Backdrop::Steady() const {
    if (shadowStrength <= 0.0f) return *this;
    Backdrop b = *this;
    // The fall-off (1 - d²)² is steepest at d = 1/√3, where it drops by 1.54 a radius: a
    // point of the disc moved by m pixels changes its light by at most 1.54 strength m
    // over the ellipse's shortest half axis (at least its area over the length of both
    // axes together). Half of that budget goes to the place: the centre and the axes each
    // moved by at most half a grid step on either axis, √2 grid steps at the rim.
    const float det = std::abs(glm::determinant(shadowAxes));
    const float size =
        std::sqrt(glm::dot(shadowAxes[0], shadowAxes[0]) + glm::dot(shadowAxes[1], shadowAxes[1]));
    const float shortest = size > 0.0f ? det / size : 0.0f;
    const float halfStep = 0.5f / 255.0f;
    const float reach = 0.5f * halfStep * shortest / (1.54f * shadowStrength);  // pixels
    if (!(reach > 0.0f) || !std::isfinite(reach)) return *this;
    const float grid = std::exp2(std::floor(std::log2(reach / std::sqrt(2.0f))));
    const auto snap = [&](glm::vec2 v) { return glm::round(v / grid) * grid; };
    b.shadowCentre = snap(shadowCentre);
    b.shadowAxes = glm::mat2(snap(shadowAxes[0]), snap(shadowAxes[1]));
    // The other half to the strength, on steps of 1/1024: at most an eighth of a step.
    b.shadowStrength = std::max(std::round(shadowStrength * 1024.0f), 1.0f) / 1024.0f;
    if (std::abs(glm::determinant(b.shadowAxes)) < 1e-3f) return *this;
    b.shadowInverse = glm::inverse(b.shadowAxes);
    return b;
}

Backdrop Backdrop::Of(glm::vec4 clearColor, const glm::mat4& viewProj,
                      const eng::ContactShadow* shadow, int width, int height, glm::vec4 page) {
    Backdrop b;
    b.page = page.z > 0.0f && page.w > 0.0f ? page : glm::vec4(0.0f, 0.0f, width, height);
    const glm::vec3 c(clearColor);
    b.top = glm::vec4(glm::min(c * kTopLift, glm::vec3(1.0f)), 1.0f);
    b.bottom = glm::vec4(c * kBottomDrop, 1.0f);
    if (!shadow || !shadow->node() || shadow->radius <= 0.0f || shadow->strength <= 0.0f) return b;

    // A disc seen in perspective is close to an ellipse; its two axes are the images of
    // the disc's own two (world x and z), measured across the whole disc so that the near
    // half's larger size and the far half's smaller one even out.
    const glm::vec2 size{float(width), float(height)};
    const glm::vec3 at = shadow->node()->Position();
    const float r = shadow->radius;
    const auto centre = ToPixels(viewProj, at, size);
    const auto xa = ToPixels(viewProj, at - glm::vec3(r, 0, 0), size);
    const auto xb = ToPixels(viewProj, at + glm::vec3(r, 0, 0), size);
    const auto za = ToPixels(viewProj, at - glm::vec3(0, 0, r), size);
    const auto zb = ToPixels(viewProj, at + glm::vec3(0, 0, r), size);
    if (!centre || !xa || !xb || !za || !zb) return b;
    const glm::mat2 axes((*xb - *xa) * 0.5f, (*zb - *za) * 0.5f);
    const float det = glm::determinant(axes);
    if (std::abs(det) < 1e-3f) return b;  // seen edge on: nothing to draw
    b.shadowStrength = std::min(shadow->strength, 1.0f);
    b.shadowCentre = *centre;
    b.shadowInverse = glm::inverse(axes);
    b.shadowAxes = axes;
    return b;
}

}  // namespace render
