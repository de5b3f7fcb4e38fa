#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"

using namespace eng;

namespace {

class CameraFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        node = world.CreateNode("Main Camera");
        node->tag = "MainCamera";
        cam = node->AddComponent<Camera>();
        cam->fieldOfView = 60;
    }
    World world;
    Node* node = nullptr;
    Camera* cam = nullptr;
};

float DistanceToLine(const Ray& r, glm::vec3 p) {
    glm::vec3 d = p - r.origin;
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

}  // namespace

TEST_F(CameraFixture, RayThroughTheCentreFollowsTheView) {
    node->localPosition = {1, 10, -10};
    node->localRotation = math::LookRotation(glm::vec3(0, 0, 0) - node->localPosition);
    Ray r = cam->ScreenPointToRay({540, 960});
    EXPECT_NEAR(glm::length(r.direction - node->Forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(r.origin - (node->Position() + node->Forward() * cam->nearClipPlane)),
                0.0f, 1e-4f);
    EXPECT_LT(DistanceToLine(r, {0, 0, 0}), 1e-4f);
}

TEST_F(CameraFixture, ScreenEdgesMatchTheFieldOfView) {
    // Unturned camera at the origin looking along +z, 60 degrees vertically.
    const float z = 10.0f;
    const float halfH = z * std::tan(30.0f * math::kDeg2Rad);
    const float halfW = halfH * 1080.0f / 1920.0f;
    glm::vec3 top = cam->WorldToScreenPoint({0, halfH, z});
    EXPECT_NEAR(top.x, 540, 1e-3f);
    EXPECT_NEAR(top.y, 1920, 1e-2f);
    EXPECT_NEAR(top.z, z, 1e-5f);
    glm::vec3 leftBottom = cam->WorldToScreenPoint({-halfW, -halfH, z});
    EXPECT_NEAR(leftBottom.x, 0, 1e-2f);
    EXPECT_NEAR(leftBottom.y, 0, 1e-2f);
    // x right, y up: a point to the right and above lands right of and above the centre.
    glm::vec3 ru = cam->WorldToScreenPoint({1, 1, 5});
    EXPECT_GT(ru.x, 540);
    EXPECT_GT(ru.y, 960);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";
}

// With and without a lens shift: drawing (the matrices), projected points and pick rays
// must agree wherever the picture is moved to.
TEST_F(CameraFixture, WorldToScreenAndBackRoundTrip) {
    node->localPosition = {1, 10, -8};
    node->localRotation = math::Euler(40, -5, 10);
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -0.5f, 2}, {-3, 2, 1}, {1, 10, 5}};
    for (glm::vec2 shift : {glm::vec2(0.0f), glm::vec2(0.3f, -0.2f)})
        for (glm::vec3 p : points) {
            SCOPED_TRACE(testing::Message() << "shift " << shift.x << ", " << shift.y);
            cam->lensShift = shift;
            glm::vec3 s = cam->WorldToScreenPoint(p);
            ASSERT_GT(s.z, 0.0f);
            glm::vec3 back = cam->ScreenToWorldPoint(s);
            EXPECT_LT(glm::length(back - p), 1e-3f);
            // The pick ray through that pixel passes through the point.
            EXPECT_LT(DistanceToLine(cam->ScreenPointToRay({s.x, s.y}), p), 1e-3f);
            // The matrices a renderer uses put the point at the same pixel.
            glm::vec4 clip = cam->ViewProjectionMatrix() * glm::vec4(p, 1);
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, s.x, 1e-2f);
            EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920, s.y, 1e-2f);
            EXPECT_NEAR(glm::vec3(cam->ViewMatrix() * glm::vec4(p, 1)).z, s.z, 1e-3f);
        }
}

TEST_F(CameraFixture, LensShiftMovesThePictureWithoutTurningTheView) {
    node->localPosition = {1, 10, -10};
    node->localRotation = math::LookRotation(glm::vec3(0, 0, 0) - node->localPosition);
    const glm::vec3 far = node->Position() + node->Forward() * 50.0f;
    cam->lensShift = {0.5f, -0.25f};
    // What the middle of the screen showed, at any depth, is now a quarter of the width to
    // the right and an eighth of the height down.
    for (glm::vec3 p : {glm::vec3(0, 0, 0), far}) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(s.x, 540 + 270, 1e-2f);
        EXPECT_NEAR(s.y, 960 - 240, 1e-2f);
    }
    // The ray through the shifted middle still runs along the camera's view.
    const Ray r = cam->ScreenPointToRay({810, 720});
    EXPECT_NEAR(glm::length(r.direction - node->Forward()), 0.0f, 1e-5f);
}

TEST_F(CameraFixture, ProjectionMapsClipPlanesToDepthRange) {
    node->localPosition = {3, 2, 1};
    node->localRotation = math::Euler(0, 90, 0);  // looking along +x
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 50.0f;
    auto depth = [&](glm::vec3 p) {
        glm::vec4 c = cam->ViewProjectionMatrix() * glm::vec4(p, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(depth({3.5f, 2, 1}), -1.0f, 1e-4f);
    EXPECT_NEAR(depth({53, 2, 1}), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec3(cam->ViewMatrix() * glm::vec4(3, 2, 1, 1))), 0.0f, 1e-5f);
}

TEST_F(CameraFixture, MainIsTheFirstActiveTaggedCamera) {
    EXPECT_EQ(Camera::Main(), cam);
    Node* other = world.CreateNode("Other");
    other->tag = "MainCamera";
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    cam->SetEnabled(true);
    node->SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    other->tag = "Untagged";
    EXPECT_EQ(Camera::Main(), nullptr);
}
