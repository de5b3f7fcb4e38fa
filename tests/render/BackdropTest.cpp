// The backdrop's contact shadow, projected onto the screen: its rim falls where the disc's
// rim is seen, from any side, and it is left out where it cannot be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/component_wise.hpp>

#include "engine/render/ContactShadow.h"
#include "engine/scene/World.h"
#include "render/Backdrop.h"
#include "render/BackdropPass.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

glm::mat4 ViewProj(glm::vec3 eye, glm::vec3 at) {
    return glm::perspective(glm::radians(50.0f), float(kWidth) / float(kHeight), 0.3f, 100.0f) *
           glm::lookAt(eye, at, glm::vec3(0, 1, 0));
}

glm::vec2 Pixels(const glm::mat4& vp, glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1.0f);
    return (glm::vec2(c) / c.w * 0.5f + 0.5f) * glm::vec2(kWidth, kHeight);
}

class BackdropTest : public ::testing::Test {
  protected:
    eng::World world;
    eng::Node* node = nullptr;
    eng::ContactShadow* shadow = nullptr;
    void SetUp() override {
        world.MakeCurrent();
        node = world.CreateNode("Shadow");
        shadow = node->AddComponent<eng::ContactShadow>();
        shadow->radius = 1.5f;
        shadow->strength = 0.4f;
    }
};

TEST_F(BackdropTest, RimOfTheDiscIsSeenAtDistanceOneFromAnyCamera) {
    const struct {
        glm::vec3 eye, disc;
    } cases[] = {
        {{1, 10, -10}, {0, -2.5f, 0}},    // the game's view from above and in front
        {{-10, 5, 7}, {0.5f, -1, 0.5f}},  // lower and from the side: a thin ellipse
        {{0, 12, -2}, {0, 0, 0}},         // nearly straight down: close to a circle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << " " << c.eye.y << " " << c.eye.z);
        node->SetPosition(c.disc);
        const glm::mat4 vp = ViewProj(c.eye, glm::vec3(0));
        const auto b = render::Backdrop::Of({0.2f, 0.3f, 0.5f, 1}, vp, shadow, kWidth, kHeight);
        ASSERT_FLOAT_EQ(b.shadowStrength, 0.4f);
        EXPECT_NEAR(glm::length(b.ShadowAt(Pixels(vp, c.disc))), 0.0f, 1e-3f);
        for (int i = 0; i < 16; ++i) {
            const float a = float(i) * 0.3927f;
            const glm::vec3 dir(std::cos(a), 0, std::sin(a));
            const float rim = glm::length(b.ShadowAt(Pixels(vp, c.disc + dir * 1.5f)));
            // Perspective makes the near half a little larger than the far half.
            EXPECT_NEAR(rim, 1.0f, 0.15f) << "at angle " << i;
            EXPECT_GT(glm::length(b.ShadowAt(Pixels(vp, c.disc + dir * 2.25f))), 1.25f);
            EXPECT_LT(glm::length(b.ShadowAt(Pixels(vp, c.disc + dir * 0.75f))), 0.7f);
        }
    }
}

TEST_F(BackdropTest, NoShadowWhereItCannotBeSeenOrHasNoSize) {
    const glm::mat4 vp = ViewProj({1, 10, -10}, glm::vec3(0));
    const glm::vec4 clear{0.2f, 0.3f, 0.5f, 1};
    EXPECT_EQ(render::Backdrop::Of(clear, vp, nullptr, kWidth, kHeight).shadowStrength, 0.0f);
    node->SetPosition({1, 10, -14});  // behind the camera
    EXPECT_EQ(render::Backdrop::Of(clear, vp, shadow, kWidth, kHeight).shadowStrength, 0.0f);
    node->SetPosition({0, 0, 0});
    shadow->radius = 0.0f;
    EXPECT_EQ(render::Backdrop::Of(clear, vp, shadow, kWidth, kHeight).shadowStrength, 0.0f);
    // Seen exactly edge on, the disc is a line.
    shadow->radius = 1.0f;
    node->SetPosition({0, 0, 0});
    const glm::mat4 level = ViewProj({0, 0, -10}, glm::vec3(0));
    EXPECT_EQ(render::Backdrop::Of(clear, level, shadow, kWidth, kHeight).shadowStrength, 0.0f);
}

TEST_F(BackdropTest, GradientKeepsTheClearColoursHueLighterAboveDarkerBelow) {
    const glm::vec4 clear{0.19f, 0.30f, 0.47f, 1};
    const auto b = render::Backdrop::Of(clear, glm::mat4(1.0f), nullptr, kWidth, kHeight);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(b.top[k], clear[k]);
        EXPECT_LT(b.bottom[k], clear[k]);
        EXPECT_NEAR(b.top[k] / b.top[2], clear[k] / clear[2], 1e-4f);
        EXPECT_NEAR(b.bottom[k] / b.bottom[2], clear[k] / clear[2], 1e-4f);
    }
}

TEST_F(BackdropTest, GradientAndDarkeningAreLaidOverThePage) {
    const glm::vec4 clear{0.19f, 0.30f, 0.47f, 1};
    // A portrait column of 450 x 800 in the middle of a 1280 x 800 page, and a phone's
    // canvas that is the whole page.
    const glm::vec4 column(-415, 0, 1280, 800);
    const auto wide = render::Backdrop::Of(clear, glm::mat4(1.0f), nullptr, 450, 800, column);
    const auto phone = render::Backdrop::Of(clear, glm::mat4(1.0f), nullptr, kWidth, kHeight);
    EXPECT_EQ(phone.page, glm::vec4(0, 0, kWidth, kHeight));
    const glm::vec3 middle = glm::mix(glm::vec3(wide.bottom), glm::vec3(wide.top), 0.5f);
    const struct {
        const render::Backdrop& backdrop;
        glm::vec2 at;
        glm::vec3 expected;
    } cases[] = {
        {wide, {225, 400}, middle},                          // the page's middle: undarkened
        {wide, {-415, 800}, glm::vec3(wide.top) * 0.8f},     // the page's top left corner
        {wide, {865, 0}, glm::vec3(wide.bottom) * 0.8f},     // its bottom right one
        {phone, {0, kHeight}, glm::vec3(phone.top) * 0.8f},  // the phone's corner
        {phone, {kWidth / 2, kHeight / 2}, middle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y);
        const glm::vec3 got = c.backdrop.Colour(c.at);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-4f);
    }
    // The column's own corners lie well inside the page: hardly darkened there.
    EXPECT_GT(wide.Colour({0, 800}).b, glm::vec3(wide.top).b * 0.9f);
}

TEST_F(BackdropTest, SteadyShadowChangesNoPixelsLightByHalfAStepAndHoldsStillAsItCreeps) {
    // Shadows on whole pixels (where any grid of a power of two of a pixel has a point):
    // the block's, one as strong as a shadow goes, and a small strong one.
    const struct {
        const char* what;
        glm::vec2 centre;
        glm::mat2 axes;
        float strength;
    } cases[] = {
        {"the block's shadow", {284, 364}, glm::mat2(229, -24, 29, 197), 0.38f},
        {"at full strength", {270, 300}, glm::mat2(230, 0, 0, 200), 1.0f},
        {"small and strong", {100, 700}, glm::mat2(40, 8, -6, 25), 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        render::Backdrop exact;
        exact.shadowStrength = c.strength;
        exact.shadowCentre = c.centre;
        exact.shadowAxes = c.axes;
        exact.shadowInverse = glm::inverse(c.axes);
        // Crept by far less than any grid step, its strength by the last bit or two.
        render::Backdrop crept = exact;
        crept.shadowCentre += glm::vec2(0.001f, -0.001f);
        crept.shadowAxes[0] += glm::vec2(-0.001f, 0.001f);
        crept.shadowStrength = std::nextafter(std::nextafter(c.strength, 2.0f), 2.0f);
        crept.shadowInverse = glm::inverse(crept.shadowAxes);
        for (const render::Backdrop& b : {exact, crept}) {
            const render::Backdrop steady = b.Steady();
            EXPECT_EQ(steady, exact.Steady()) << "holds still";
            const glm::vec4 box = b.ShadowBox();
            float worst = 0.0f;
            for (float y = box.y; y <= box.w; y += 1.0f)
                for (float x = box.x; x <= box.z; x += 1.0f) {
                    const glm::vec2 p(x + 0.5f, y + 0.5f);
                    worst = std::max(worst,
                                     std::abs(b.ShadowLight(glm::length(b.ShadowAt(p))) -
                                              steady.ShadowLight(glm::length(steady.ShadowAt(p)))));
                }
            EXPECT_LT(worst * 255.0f, 0.5f);
        }
        // Moved by a pixel it moves.
        render::Backdrop moved = exact;
        moved.shadowCentre.x += 1.0f;
        EXPECT_NE(moved.Steady().shadowCentre, exact.Steady().shadowCentre);
    }
    render::Backdrop none;
    EXPECT_EQ(none.Steady(), none) << "no shadow, nothing to place";
}

// The pass draws the backdrop as a grid of flat-interpolated triangles and the shadow as
// rings: both must stay within half a step of eight-bit colour of the exact backdrop, or
// their straight pieces show as bands.
TEST_F(BackdropTest, GridAndRingsFollowTheExactBackdropWithinHalfAColourStep) {
    using P = render::BackdropPass;
    const auto b = render::Backdrop::Of({1, 1, 1, 1}, glm::mat4(1.0f), nullptr, kWidth, kHeight);
    const glm::vec2 cell(float(kWidth) / P::kColumns, float(kHeight) / P::kRows);
    float worst = 0.0f;
    for (int row = 0; row < P::kRows; ++row)
        for (int column = 0; column < P::kColumns; ++column) {
            const glm::vec2 o = glm::vec2(column, row) * cell;
            const glm::vec3 c00 = b.Colour(o), c10 = b.Colour(o + glm::vec2(cell.x, 0));
            const glm::vec3 c01 = b.Colour(o + glm::vec2(0, cell.y)), c11 = b.Colour(o + cell);
            for (float u : {0.25f, 0.5f, 0.75f})
                for (float v : {0.25f, 0.5f, 0.75f}) {
                    // The cell is cut along the diagonal from its lower right to its upper left.
                    const glm::vec3 lerped =
                        u + v <= 1.0f ? c00 + (c10 - c00) * u + (c01 - c00) * v
                                      : c11 + (c01 - c11) * (1.0f - u) + (c10 - c11) * (1.0f - v);
                    const glm::vec3 exact = b.Colour(o + glm::vec2(u, v) * cell);
                    worst = std::max(worst, glm::compMax(glm::abs(lerped - exact)));
                }
        }
    EXPECT_LT(worst * 255.0f, 0.5f);

    // The disc's triangles between one step around and the next (every step holds the
    // same ones, turned), each taken at points across it: the light interpolated from its
    // corners against the exact light there, both along the rings' straight chords and
    // across the bands between rings.
    render::Backdrop shadow;
    shadow.shadowStrength = 0.4f;  // a little more than the block's shadow
    const float turn = 2.0f * 3.14159265f / float(P::kSegments);
    const auto point = [&](int ring, int step) {
        return P::kRingRadii[ring] *
               glm::vec2(std::cos(turn * float(step)), std::sin(turn * float(step)));
    };
    float discWorst = 0.0f;
    for (int ring = 0; ring < P::kRings; ++ring) {
        const glm::vec2 a = point(ring, 0), b = point(ring, 1);
        const glm::vec2 c = point(ring + 1, 0), d = point(ring + 1, 1);
        for (const std::array<glm::vec2, 3>& t : {std::array{a, c, b}, std::array{b, c, d}})
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; i + j <= 8; ++j) {
                    const glm::vec3 w(1.0f - float(i + j) / 8.0f, float(i) / 8.0f, float(j) / 8.0f);
                    const glm::vec2 p = t[0] * w.x + t[1] * w.y + t[2] * w.z;
                    float lerped = 0.0f;
                    for (int k = 0; k < 3; ++k)
                        lerped += w[k] * shadow.ShadowLight(glm::length(t[k]));
                    discWorst =
                        std::max(discWorst, std::abs(lerped - shadow.ShadowLight(glm::length(p))));
                }
    }
    EXPECT_LT(discWorst * 255.0f, 0.5f);
    EXPECT_EQ(P::kRingRadii[0], 0.0f);
    EXPECT_EQ(P::kRingRadii[P::kRings], 1.0f) << "the last ring is the rim";
}

}  // namespace
