#include "engine/physics/Physics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace eng {
namespace {
void CastIn(const Node* n, const Ray& ray, float maxDistance, unsigned mask,
            std::optional<RaycastHit>& best) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    const bool layerIn = n->layer >= 0 && n->layer < 32 && (mask & (1u << n->layer)) != 0;
    if (layerIn) {
        for (auto& c : n->Components()) {
            auto* box = c->As<BoxCollider>();
            if (!box || !box->Enabled() || box->IsDestroyed()) continue;
            float limit = best ? best->distance : maxDistance;
            if (auto hit = box->Raycast(ray, limit);
                hit && (!best || hit->distance < best->distance))
                best = hit;
        }
    }
    for (auto& ch : n->Children()) CastIn(ch.get(), ray, maxDistance, mask, best);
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
    for (auto& r : world.Roots()) CastIn(r.get(), ray, maxDistance, unsigned(layerMask), best);
    return best;
}

}  // namespace eng
