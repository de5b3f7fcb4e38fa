#include "engine/physics/Physics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace eng {
namespace {
// A node's world matrix multiplied out from the root down, when first asked: the cast's
// early out for each box under it. Not the exact matrix (LocalToWorld multiplies from the
// node up, and rounds differently), which the boxes that are not ruled out use.
struct RoughWorld {
    const Node* node;
    const RoughWorld* parent;
    mutable bool known = false;
    mutable glm::mat4 matrix{1.0f};
    const glm::mat4& Get() const {
        if (!known) {
            matrix = parent ? parent->Get() * node->LocalMatrix() : node->LocalMatrix();
            known = true;
        }
        return matrix;
    }
};

void CastIn(const Node* n, const Ray& ray, float maxDistance, unsigned mask,
            std::optional<RaycastHit>& best, const RoughWorld* parent) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    const bool layerIn = n->layer >= 0 && n->layer < 32 && (mask & (1u << n->layer)) != 0;
    if (layerIn) {
        n->ForEachComponent<BoxCollider>([&](const BoxCollider* box) {
            if (!box->Enabled() || box->IsDestroyed()) return;
            float limit = best ? best->distance : maxDistance;
            const Animation* playing = box->PlayingAnimation();
            const glm::mat4 local = box->CastLocalMatrix(playing);
            if (box->Misses(parent ? parent->Get() * local : local, ray, limit)) return;
            if (auto hit = box->Raycast(ray, limit, playing, false);
                hit && (!best || hit->distance < best->distance))
                best = hit;
        });
    }
    const RoughWorld self{n, parent};
    for (auto& ch : n->Children()) CastIn(ch.get(), ray, maxDistance, mask, best, &self);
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
    for (auto& r : world.Roots())
        CastIn(r.get(), ray, maxDistance, unsigned(layerMask), best, nullptr);
    return best;
}

}  // namespace eng
