// The backdrop's contact shadow, projected onto the screen: its rim falls where the disc's
// rim is seen, from any side, and it is left out where it cannot be drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ContactShadow.h"
#include "engine/scene/World.h"
#include "render/Backdrop.h"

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

}  // namespace
