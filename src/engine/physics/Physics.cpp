#include "engine/physics/Physics.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace eng {
namespace {
// A box whose ball the ray meets within the limit, with where along the ray the ball
// begins.
struct Candidate {
    float nearSide;
    const BoxCollider* box;
    const Animation* playing;
};
// The candidates of a cast, nearest ball first, in room of the thread's own (never the
// heap, which a list kept per game would reach again in each new game's first cast).
constexpr size_t kRoom = 256;
Candidate* CandidateRoom() {
    thread_local Candidate room[kRoom];
    return room;
}

int Depth(const Node* n) {
    int d = 0;
    for (; n->Parent(); n = n->Parent()) ++d;
    return d;
}

// Whether a walk of the world from its roots, depth first, each node's colliders in
// component order before its children's, meets a before b.
bool MetBefore(const BoxCollider* a, const BoxCollider* b) {
    const Node* na = a->node();
    const Node* nb = b->node();
    if (na == nb) {
        for (auto& c : na->Components()) {
            if (c.get() == a) return true;
            if (c.get() == b) return false;
        }
        return false;
    }
    int da = Depth(na), db = Depth(nb);
    for (; da > db; --da) na = na->Parent();
    for (; db > da; --db) nb = nb->Parent();
    if (na == nb) return Depth(a->node()) < Depth(b->node());  // an ancestor's come first
    while (na->Parent() != nb->Parent()) {
        na = na->Parent();
        nb = nb->Parent();
    }
    return na->SiblingIndex() < nb->SiblingIndex();
}
}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    World* w = World::Current();
    if (!w) return std::nullopt;
    return Raycast(*w, ray, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(const World& world, const Ray& ray, float maxDistance,
                                           int layerMask) {
    std::optional<RaycastHit> best;
    if (!(maxDistance >= 0.0f)) return best;
    if (ray.direction == glm::vec3(0)) return best;  // hits nothing
    // Every live box whose ball the ray meets, nearest ball first. A box is live while it
    // is enabled and neither it nor its node is marked for removal (marking a node marks
    // its subtree), on a node active in the hierarchy (the nodes above it active too).
    Candidate* candidates = CandidateRoom();
    size_t count = 0;
    // Whether a hit beats the best so far: nearer, or as near and met first in tree order.
    auto better = [&best](const std::optional<RaycastHit>& hit, const BoxCollider* box) {
        return hit && (!best || hit->distance < best->distance ||
                       (hit->distance == best->distance && MetBefore(box, best->collider)));
    };
    const unsigned mask = unsigned(layerMask);
    static const glm::mat4 kIdentity(1.0f);
    const Node* parent = nullptr;         // whose matrix and stretch are these (the block's cubes
    glm::mat4 parentToWorld = kIdentity;  // share one parent)
    float stretch = 1.0f;
    for (Component* c : world.ListedComponents()) {
        const BoxCollider* box = c ? c->As<BoxCollider>() : nullptr;
        if (!box || !box->Enabled() || box->IsDestroyed()) continue;
        const Node* n = box->node();
        if (!n->ActiveInHierarchy() || n->IsDestroyed()) continue;
        if (n->layer < 0 || n->layer >= 32 || (mask & (1u << n->layer)) == 0) continue;
        if (n->Parent() != parent) {
            parent = n->Parent();
            parentToWorld = parent ? parent->LocalToWorld() : kIdentity;
            stretch = parent ? BoxCollider::StretchBound(parentToWorld) : 1.0f;
        }
        const Animation* playing = box->PlayingAnimation();
        float nearSide;
        const bool ahead =
            playing  // where the clip will leave it: its matrix
                ? box->BallAhead(parentToWorld * box->CastLocalMatrix(playing), ray, nearSide)
                : box->BallAheadUnder(parentToWorld, stretch, ray, nearSide);
        if (!ahead) continue;
        // A matrix that is not finite is never ruled out: the exact test decides.
        if (std::isnan(nearSide)) nearSide = -std::numeric_limits<float>::infinity();
        if (BoxCollider::SurelyBeyond(nearSide, maxDistance)) continue;
        if (count == kRoom) {  // no room left: this one is tested at once, unranked
            if (auto hit = box->Raycast(ray, best ? best->distance : maxDistance, playing, false);
                better(hit, box))
                best = hit;
            continue;
        }
        size_t j = count++;
        candidates[j] = {nearSide, box, playing};
        for (; j > 0 && nearSide < candidates[j - 1].nearSide; --j)
            std::swap(candidates[j], candidates[j - 1]);
    }
    // The exact tests in that order, until the next ball begins past the best hit: the
    // ball test would rule out every box from there on as too far. The nearest hit wins,
    // and of hits at the same distance the box met first in tree order.
    for (size_t i = 0; i < count; ++i) {
        const Candidate& c = candidates[i];
        if (best && BoxCollider::SurelyBeyond(c.nearSide, best->distance)) break;
        if (auto hit = c.box->Raycast(ray, best ? best->distance : maxDistance, c.playing, false);
            better(hit, c.box))
            best = hit;
    }
    return best;
}

}  // namespace eng
