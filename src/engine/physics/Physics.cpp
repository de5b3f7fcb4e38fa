#include "engine/physics/Physics.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/system/ContextValue.h"

namespace eng {
namespace {
// A node's world matrix multiplied out from the root down, when first asked: the cast's
// early out for each box under it. Not the exact matrix (LocalToWorld multiplies from the
// node up, and rounds differently), which the boxes that are not ruled out use.
struct RoughWorld {
    // The matrix is left unset until asked for: most nodes the cast passes never are.
    RoughWorld(const Node* n, const RoughWorld* p) : node(n), parent(p) {}
    const Node* node;
    const RoughWorld* parent;
    mutable bool known = false, stretchKnown = false;
    mutable glm::mat4 matrix;
    mutable float stretch;
    const glm::mat4& Get() const {
        if (!known) {
            matrix = parent ? parent->Get() * node->LocalMatrix() : node->LocalMatrix();
            known = true;
        }
        return matrix;
    }
    float Stretch() const {  // BoxCollider::StretchBound of the matrix
        if (!stretchKnown) {
            stretch = BoxCollider::StretchBound(Get());
            stretchKnown = true;
        }
        return stretch;
    }
};

// A box whose ball the ray meets within the limit, with where along the ray the ball
// begins and the box's place in tree order.
struct Candidate {
    float nearSide;
    uint32_t order;
    const BoxCollider* box;
    const Animation* playing;
};
// The cast's list, kept with its room.
struct Candidates {
    std::vector<Candidate> list;
    Candidates() { list.reserve(128); }
};
ContextValue<Candidates> g_candidates;

void Gather(const Node* n, const Ray& ray, float maxDistance, unsigned mask,
            std::vector<Candidate>& out, uint32_t& order, const RoughWorld* parent) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    const bool layerIn = n->layer >= 0 && n->layer < 32 && (mask & (1u << n->layer)) != 0;
    if (layerIn) {
        n->ForEachComponent<BoxCollider>([&](const BoxCollider* box) {
            if (!box->Enabled() || box->IsDestroyed()) return;
            const uint32_t at = order++;
            const Animation* playing = box->PlayingAnimation();
            float nearSide;
            bool ahead;
            if (playing) {  // where the clip will leave it: its matrix
                const glm::mat4 local = box->CastLocalMatrix(playing);
                ahead = box->BallAhead(parent ? parent->Get() * local : local, ray, nearSide);
            } else {
                static const glm::mat4 kIdentity(1.0f);
                ahead = parent
                            ? box->BallAheadUnder(parent->Get(), parent->Stretch(), ray, nearSide)
                            : box->BallAheadUnder(kIdentity, 1.0f, ray, nearSide);
            }
            if (!ahead) return;
            // A matrix that is not finite is never ruled out: the exact test decides.
            if (std::isnan(nearSide)) nearSide = -std::numeric_limits<float>::infinity();
            if (BoxCollider::SurelyBeyond(nearSide, maxDistance)) return;
            size_t j = out.size();
            out.push_back({nearSide, at, box, playing});
            for (; j > 0 && nearSide < out[j - 1].nearSide; --j)  // ties keep tree order
                std::swap(out[j], out[j - 1]);
        });
    }
    if (n->Children().empty()) return;
    const RoughWorld self(n, parent);
    for (auto& ch : n->Children()) Gather(ch.get(), ray, maxDistance, mask, out, order, &self);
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
    // Every box whose ball the ray meets, nearest ball first.
    std::vector<Candidate>& candidates = g_candidates.Get().list;
    candidates.clear();
    uint32_t order = 0;
    for (auto& r : world.Roots())
        Gather(r.get(), ray, maxDistance, unsigned(layerMask), candidates, order, nullptr);
    // The exact tests in that order, until the next ball begins past the best hit: the
    // ball test would rule out every box from there on as too far. The nearest hit wins,
    // and of hits at the same distance the box first in tree order, as when every box is
    // tested in tree order.
    uint32_t bestOrder = 0;
    for (const Candidate& c : candidates) {
        if (best && BoxCollider::SurelyBeyond(c.nearSide, best->distance)) break;
        if (auto hit = c.box->Raycast(ray, best ? best->distance : maxDistance, c.playing, false);
            hit && (!best || hit->distance < best->distance ||
                    (hit->distance == best->distance && c.order < bestOrder))) {
            best = hit;
            bestOrder = c.order;
        }
    }
    return best;
}

}  // namespace eng
