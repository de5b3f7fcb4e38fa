#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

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

namespace {
// The cast as the plain walk makes it: every live collider in tree order, the exact test
// alone, the first of the nearest hits kept.
void PlainCast(const Node* n, const Ray& ray, float maxDistance, unsigned mask,
               std::optional<RaycastHit>& best) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    if (mask & (1u << n->layer))
        n->ForEachComponent<BoxCollider>([&](const BoxCollider* box) {
            if (!box->Enabled() || box->IsDestroyed()) return;
            auto hit = box->Raycast(ray, maxDistance, box->PlayingAnimation(), false);
            if (hit && (!best || hit->distance < best->distance)) best = hit;
        });
    for (auto& ch : n->Children()) PlainCast(ch.get(), ray, maxDistance, mask, best);
}

std::optional<RaycastHit> PlainCast(const World& world, const Ray& ray, float maxDistance,
                                    int mask) {
    std::optional<RaycastHit> best;
    for (auto& r : world.Roots()) PlainCast(r.get(), ray, maxDistance, unsigned(mask), best);
    return best;
}
}  // namespace

// The cast tests the boxes nearest first and stops once the rest lie beyond its best hit;
// what it finds must be what the plain walk finds, bit for bit, also for hits at the same
// distance (the box first in tree order wins) and rays grazing edges and corners.
TEST_F(RaycastFixture, NearestFirstFindsWhatThePlainWalkFinds) {
    // Exact ties: a plain unit box and, later in the tree, a wide one whose near face is at
    // the same distance; the wide one's ball begins much nearer, so it is tested first.
    BoxCollider* unit = Box("unit", {0, 0, 5.5f}, 0);
    BoxCollider* wide = Box("wide", {0, 0, 5.5f}, 0);
    wide->node()->localScale = {10, 1, 1};
    Node* deep = world.CreateNode("deep");
    BoxCollider* under = Box("under", {3, 0, 5.5f}, 1, deep);  // a tie at x = 3, deeper
    BoxCollider* beside = Box("beside", {3, 0, 5.5f}, 1);
    const Ray along({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Physics::Raycast(along)->collider, unit);
    EXPECT_EQ(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}))->collider, wide);
    EXPECT_EQ(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), Physics::kInfinity, Bit(1))->collider,
              under);
    beside->node()->SetSiblingIndex(0);  // now first in tree order
    EXPECT_EQ(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), Physics::kInfinity, Bit(1))->collider,
              beside);
    EXPECT_EQ(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}))->collider, beside);
    // Two on one node: the first in component order; a box and one under it: the parent's.
    BoxCollider* pair = Box("pair", {-6, 0, 8.5f}, 2);
    BoxCollider* twin = pair->node()->AddComponent<BoxCollider>();
    twin->size = {3, 1, 1};  // its ball begins first
    BoxCollider* child = Box("child", {0, 0, 0}, 2, pair->node());
    child->size = {5, 1, 1};
    const Ray atPair({-6, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Physics::Raycast(atPair, Physics::kInfinity, Bit(2))->collider, pair);
    pair->SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(atPair, Physics::kInfinity, Bit(2))->collider, twin);
    twin->SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(atPair, Physics::kInfinity, Bit(2))->collider, child);
    pair->SetEnabled(true);
    twin->SetEnabled(true);
    // A small box just before the wide one's face: its ball begins only a little before its
    // hit, and after the wide one's, which it must still beat.
    BoxCollider* small = Box("small", {-3, 0, 4.95f}, 0);
    small->node()->localScale = glm::vec3(0.2f);
    EXPECT_EQ(Physics::Raycast(Ray({-3, 0, 0}, {0, 0, 1}))->collider, small);

    // Boxes under a turned group and under each other, hit from below and above, before and
    // after one of them leaves: each is cast at under all its parents.
    Node* group = world.CreateNode("group");
    group->localPosition = {20, 0, 0};
    group->localRotation = math::Euler(0, 30, 0);
    BoxCollider* first = Box("first", {0, 0, 5}, 0, group);
    BoxCollider* firstChild = Box("first child", {0, 1.5f, 0}, 0, first->node());
    BoxCollider* second = Box("second", {0, 0, 9}, 0, group);
    BoxCollider* secondChild = Box("second child", {0, 1.5f, 0}, 0, second->node());
    const glm::vec3 aim = secondChild->node()->Position();
    const Ray atSecondChild(aim - glm::vec3(0, 10, 0), {0, 1, 0});
    EXPECT_EQ(Physics::Raycast(atSecondChild)->collider, second);
    firstChild->node()->SetActive(false);
    EXPECT_EQ(Physics::Raycast(atSecondChild)->collider, second);
    EXPECT_EQ(Physics::Raycast(Ray(aim + glm::vec3(0, 10, 0), {0, -1, 0}))->collider, secondChild);

    // A field of turned, scaled boxes, some nested, some coinciding, cast at from many
    // places towards their corners and edges, just inside and just outside, while the
    // field changes between rounds.
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    std::vector<BoxCollider*> boxes{unit,   wide,        under, beside, small, firstChild,
                                    second, secondChild, pair,  child,  twin};
    for (int i = 0; i < 40; ++i) {
        Node* parent =
            i % 3 == 0 && !boxes.empty() ? boxes[random() % boxes.size()]->node() : nullptr;
        BoxCollider* b = Box("field", {uniform(-4, 4), uniform(-4, 4), uniform(2, 14)},
                             int(random() % 3), parent);
        b->node()->localRotation = math::Euler(uniform(0, 90), uniform(0, 90), 0);
        // A rotation off unit length, as a blend may leave one, stretches the box too.
        if (i % 9 == 4) b->node()->localRotation = b->node()->localRotation * 1.3f;
        b->node()->localScale = {uniform(0.3f, 2), uniform(0.3f, 2), uniform(0.3f, 2)};
        if (i % 7 == 3) {  // the same box twice in a row
            BoxCollider* twin = Box("twin", b->node()->localPosition, b->node()->layer, parent);
            twin->node()->localRotation = b->node()->localRotation;
            twin->node()->localScale = b->node()->localScale;
            boxes.push_back(twin);
        }
        boxes.push_back(b);
    }
    const glm::vec3 origins[] = {{0, 0, -10}, {20, 5, 8}, {-6, -30, 0}, {1, 2, 30}};
    const int masks[] = {Physics::kAllLayers, Bit(0), Bit(1) | Bit(2)};
    int hits = 0, rays = 0;
    for (int round = 0; round < 6; ++round) {
        for (BoxCollider* target : boxes) {
            if (target->IsDestroyed()) continue;
            const glm::mat4 toWorld = target->node()->LocalToWorld();
            for (int corner = 0; corner < 8; ++corner) {
                glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                if (corner == 6) sign.x = 0;  // the middle of an edge
                const float reach = corner % 2 ? 0.999f : 1.001f;
                const glm::vec3 local = target->center + sign * target->size * 0.5f * reach;
                const glm::vec3 aim = glm::vec3(toWorld * glm::vec4(local, 1.0f));
                const glm::vec3& from = origins[(corner + round) % 4];
                const Ray ray(from, aim - from);
                const int mask = masks[corner % 3];
                const float limit = corner == 5 ? glm::distance(from, aim) : Physics::kInfinity;
                const auto fast = Physics::Raycast(world, ray, limit, mask);
                const auto plain = PlainCast(world, ray, limit, mask);
                ++rays;
                ASSERT_EQ(fast.has_value(), plain.has_value()) << "round " << round;
                if (!fast) continue;
                ++hits;
                EXPECT_EQ(fast->collider, plain->collider) << "round " << round;
                EXPECT_EQ(fast->distance, plain->distance);
                EXPECT_EQ(fast->point, plain->point);
                EXPECT_EQ(fast->normal, plain->normal);
            }
        }
        // Change the field: what the cast meets follows.
        BoxCollider* b = boxes[size_t(round * 5 + 1)];
        switch (round) {
            case 0:
                b->node()->SetActive(false);
                break;
            case 1:
                b->SetEnabled(false);
                break;
            case 2:
                world.Destroy(b->node());
                break;
            case 3:
                b->node()->SetParent(boxes[0]->node());
                break;
            case 4:
                b->node()->layer = 2;
                break;
            default:
                break;
        }
        boxes[size_t(round * 3)]->node()->localPosition.z += 0.5f;
    }
    EXPECT_GT(hits, rays / 3);  // most aims find something, not all
    EXPECT_LT(hits, rays);
}

// More boxes along the ray than the cast ranks at once: the nearest still wins, however
// late it was made, and ties still go to the one first in tree order.
TEST_F(RaycastFixture, ManyBoxesAlongTheRay) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 400; ++i) boxes.push_back(Box("row", {0, 0, 450.0f - float(i)}, 0));
    BoxCollider* nearest = boxes.back();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(Physics::Raycast(ray)->collider, nearest);
    BoxCollider* twin = Box("twin", nearest->node()->localPosition, 0);  // made after it
    twin->node()->SetSiblingIndex(0);                                    // met before it
    EXPECT_EQ(Physics::Raycast(ray)->collider, twin);
    EXPECT_EQ(Physics::Raycast(ray)->collider,
              PlainCast(world, ray, Physics::kInfinity, -1)->collider);
    twin->SetEnabled(false);
    nearest->SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(ray)->collider, boxes[boxes.size() - 2]);
}
