#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Animation.h"
#include "engine/scene/World.h"

using namespace eng;

namespace {

class RaycastFixture : public ::testing::Test {
  protected:
    BoxCollider* Box(const char* name, glm::vec3 pos, int layer, Node* parent = nullptr) {
        Node* n = world.CreateNode(name, parent);
        n->localPosition = pos;
        n->layer = layer;
        return n->AddComponent<BoxCollider>();
    }
    World world;
};

constexpr int Bit(int layer) {
    return 1 << layer;
}

}  // namespace

TEST_F(RaycastFixture, NearestHitAmongTheLayersInTheMask) {
    BoxCollider* nearExcluded = Box("near", {0, 0, 3}, 2);
    BoxCollider* middle = Box("middle", {0, 0, 6}, 0);
    BoxCollider* far = Box("far", {0, 0, 12}, 5);
    const Ray ray({0, 0, 0}, {0, 0, 1});

    struct Case {
        int mask;
        BoxCollider* expected;
        float distance;
    };
    const Case cases[] = {
        {Physics::kAllLayers, nearExcluded, 2.5f},
        {Bit(0) | Bit(5), middle, 5.5f},
        {Bit(5), far, 11.5f},
        {Bit(1) | Bit(3), nullptr, 0},
        {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto hit = Physics::Raycast(ray, Physics::kInfinity, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit) << "mask " << c.mask;
            continue;
        }
        ASSERT_TRUE(hit) << "mask " << c.mask;
        EXPECT_EQ(hit->collider, c.expected) << "mask " << c.mask;
        EXPECT_EQ(hit->node, c.expected->node());
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-5f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
    }
    // The limit cuts off farther hits.
    EXPECT_FALSE(Physics::Raycast(ray, 5.4f, Bit(0)));
    EXPECT_TRUE(Physics::Raycast(ray, 5.6f, Bit(0)));
}

TEST_F(RaycastFixture, TurnedAndScaledBoxesAreHitExactly) {
    // A unit box turned 45 degrees about up: the ray along +z meets its -z face, which
    // leans towards the ray, sqrt(0.5) in front of the centre.
    Node* pivot = world.CreateNode("pivot");
    pivot->localPosition = {0, 0, 10};
    pivot->localRotation = math::Euler(0, 45, 0);
    BoxCollider* turned = Box("turned", {0, 0, 0}, 0, pivot);
    turned->node()->localScale = {2, 1, 1};  // along the turned x: the ray still meets -z
    auto hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, turned);
    EXPECT_NEAR(hit->distance, 10.0f - std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit->normal.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit->normal.z, -std::sqrt(0.5f), 1e-4f);

    // Off to the side the stretch decides: 0.9 off the centre line misses the unit box
    // (its corner reaches sqrt(0.5)) but hits the stretched one (it reaches about 1.06).
    const Ray side({0.9f, 0, 0}, {0, 0, 1});
    auto sideHit = Physics::Raycast(side);
    ASSERT_TRUE(sideHit);
    turned->node()->localScale = {1, 1, 1};
    EXPECT_FALSE(Physics::Raycast(side));

    // Scale and a centre offset in the collider itself.
    BoxCollider* wide = Box("wide", {0, 0, 20}, 3);
    wide->node()->localScale = {4, 1, 1};
    wide->center = {0, 0, 0.25f};
    wide->size = {1, 1, 0.5f};
    auto wideHit = Physics::Raycast(Ray({1.5f, 0, 0}, {0, 0, 1}), Physics::kInfinity, Bit(3));
    ASSERT_TRUE(wideHit);
    EXPECT_NEAR(wideHit->distance, 20.0f, 1e-4f);
    EXPECT_NEAR(wideHit->point.x, 1.5f, 1e-5f);
    EXPECT_FALSE(Physics::Raycast(Ray({2.1f, 0, 0}, {0, 0, 1}), Physics::kInfinity, Bit(3)));
}

// Boxes far from the ray are passed over without the exact test; that must never lose a
// hit. Rays from far off in many directions at points just inside the corners of a turned,
// unevenly scaled box with an offset centre all hit it, and the distance limit cuts where
// the hit is.
TEST_F(RaycastFixture, RaysGrazingTheCornersHit) {
    Node* parent = world.CreateNode("parent");
    parent->localPosition = {3, -2, 40};
    parent->localRotation = math::Euler(30, 20, 10);
    parent->localScale = {1, 2, 1};
    BoxCollider* box = Box("box", {0.5f, 0, -1}, 0, parent);
    box->node()->localRotation = math::Euler(0, 35, 60);
    box->node()->localScale = {3, 0.2f, 1.5f};
    box->center = {0.2f, -0.1f, 0.3f};
    box->size = {1, 2, 0.5f};
    const glm::mat4 toWorld = box->node()->LocalToWorld();
    const glm::vec3 middle = glm::vec3(toWorld * glm::vec4(box->center, 1.0f));
    const glm::vec3 origins[] = {{0, 0, 0}, {500, 20, 40}, {-300, -400, 900}, {3, 800, 40}};
    int cases = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
        const glm::vec3 local = box->center + sign * box->size * 0.5f * 0.99f;
        const glm::vec3 target = glm::vec3(toWorld * glm::vec4(local, 1.0f));
        for (const glm::vec3& from : origins) {
            const Ray ray(from, target - from);
            const auto hit = Physics::Raycast(ray);
            ASSERT_TRUE(hit) << "corner " << corner << " from " << from.x << "," << from.y;
            EXPECT_EQ(hit->collider, box);
            EXPECT_TRUE(Physics::Raycast(ray, hit->distance * 1.0001f));
            EXPECT_FALSE(Physics::Raycast(ray, hit->distance * 0.999f));
            ++cases;
        }
    }
    EXPECT_EQ(cases, 32);
    // And a ray aimed well past the box from its side misses it.
    const glm::vec3 away = glm::normalize(glm::cross(middle, glm::vec3(0, 1, 0)));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, middle + away * 10.0f)));
}

TEST_F(RaycastFixture, OnlyLiveCollidersInFrontOfTheOrigin) {
    BoxCollider* a = Box("a", {0, 0, 5}, 0);
    BoxCollider* b = Box("b", {0, 0, 9}, 0);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Physics::Raycast(ray)->collider, a);
    a->SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(ray)->collider, b);
    a->SetEnabled(true);
    a->node()->SetActive(false);
    EXPECT_EQ(Physics::Raycast(ray)->collider, b);
    a->node()->SetActive(true);

    // A collider under an inactive parent is out of the cast.
    Node* hidden = world.CreateNode("hidden");
    BoxCollider* c = Box("c", {0, 0, 1}, 0, hidden);
    hidden->SetActive(false);
    EXPECT_EQ(Physics::Raycast(ray)->collider, a);
    hidden->SetActive(true);
    EXPECT_EQ(Physics::Raycast(ray)->collider, c);
    world.DestroyImmediate(hidden);

    // Starting inside a box, the cast sees only what lies ahead.
    EXPECT_EQ(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}))->collider, b);
    // Backwards along the axis there is nothing.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1})));
    // A flattened box cannot be hit; nor can anything with a zero direction.
    a->node()->localScale = {0, 1, 1};
    EXPECT_EQ(Physics::Raycast(ray)->collider, b);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0})));
}

TEST_F(RaycastFixture, DestroyedCollidersLeaveTheCastAtOnce) {
    BoxCollider* a = Box("a", {0, 0, 5}, 0);
    Box("b", {0, 0, 9}, 0);
    world.Destroy(a->node());  // removed at the end of the frame, but already gone for casts
    auto hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name, "b");
}

// A node playing a clip is hit where the clip will leave it: a swell does not reach over a
// neighbour, a turn does not move the box, and after the clip the node's own pose counts.
TEST_F(RaycastFixture, AnimatedNodesAreHitWhereTheirClipLeavesThem) {
    BoxCollider* front = Box("front", {0, 0, 3}, 0);
    Box("behind", {0.9f, 0, 5}, 0);
    auto* anim = front->node()->AddComponent<Animation>();
    AnimationClip swell;
    swell.duration = 1.0f;
    swell.scale = [](float t) { return glm::vec3(1.0f + std::sin(3.14159265f * t)); };
    anim->AddClip("Swell", swell);
    AnimationClip away = AnimationClip::Scale(1.0f, glm::vec3(1), glm::vec3(0));
    anim->AddClip("Away", away);
    const Ray grazing({0.9f, 0, 0}, {0, 0, 1});  // misses the front box at rest

    ASSERT_EQ(Physics::Raycast(grazing)->node->name, "behind");
    anim->Play("Swell");
    world.Step(0.3f);  // swollen to about 1.8 times its size, it is drawn over the ray
    EXPECT_GT(front->node()->localScale.x, 1.8f);
    EXPECT_EQ(Physics::Raycast(grazing)->node->name, "behind");
    // Still hit at its own place.
    EXPECT_EQ(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}))->node->name, "front");

    // Shrinking away: already out of the way of the casts.
    anim->Play("Away");
    world.Step(0.1f);
    EXPECT_EQ(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})), std::nullopt);
    // Stopped half-way, the node is hit as it stands.
    anim->Stop();
    EXPECT_EQ(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}))->node->name, "front");
}
