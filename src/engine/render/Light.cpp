/*
 * Searches the current world root by root on each call, so among several enabled lights the one
 * under the earlier root is chosen.
 */
#include "engine/render/Light.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace eng {

glm::vec3 Light::Direction() const {
    return node() ? math::Normalized(node()->Forward()) : glm::vec3(0, 0, 1);
}

Light* Light::Main() {
    World* w = World::Current();
    if (!w) return nullptr;
    for (auto& r : w->Roots())
        for (Light* l : r->GetComponentsInChildren<Light>())
            if (l->Enabled() && !l->IsDestroyed()) return l;
    return nullptr;
}

}  // namespace eng
