#include "ui/BlockShadow.h"

#include <algorithm>
#include <cmath>

#include "core/GameCore.h"
#include "core/Level.h"
#include "engine/render/ContactShadow.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "ui/DecorationVisibility.h"

namespace {
// The ground lies this far below the block's reach (the sphere its cubes turn within).
constexpr float kGap = 0.2f;
// The shadow's radius from the cubes' spread about their middle (root mean square).
constexpr float kSpreadScale = 1.3f;
constexpr float kRadiusBase = 0.5f;
}  // namespace

void BlockShadow::Update() {
    auto* shadow = GetComponent<eng::ContactShadow>();
    if (!shadow) return;
    if (!_core) _core = eng::RefOf(world()->FindComponent<GameCore>(true));
    GameCore* core = _core.Get();
    shadow->strength = 0.0f;
    if (!core || DecorationVisibility::MenusShow(core) || !core->CurrentLevel) return;

    // Cubes count by their size: ones still growing in (or shrunk away) cast less.
    glm::vec3 sum(0.0f);
    float weight = 0.0f;
    int count = 0;
    for (const auto& ref : core->cubes)
        if (const eng::Node* cube = ref.Get(); cube && cube->ActiveInHierarchy()) {
            const float size = std::min(glm::length(glm::vec3(cube->LocalToWorld()[0])), 1.0f);
            sum += cube->Position() * size;
            weight += size;
            ++count;
        }
    if (weight < 1e-3f) return;
    const glm::vec3 middle = sum / weight;
    float spread = 0.0f;
    for (const auto& ref : core->cubes)
        if (const eng::Node* cube = ref.Get(); cube && cube->ActiveInHierarchy()) {
            const float size = std::min(glm::length(glm::vec3(cube->LocalToWorld()[0])), 1.0f);
            const glm::vec3 d = cube->Position() - middle;
            spread += glm::dot(d, d) * size;
        }
    spread = std::sqrt(spread / weight);

    // The block turns about its root: the farthest cube centre of the full grid, plus a
    // cube's half diagonal, is as low as any cube can come.
    const QorInt3 d = core->CurrentLevel->Dimension;
    const float reach = 0.5f * std::sqrt(float((d.x - 1) * (d.x - 1) + (d.y - 1) * (d.y - 1) +
                                               (d.z - 1) * (d.z - 1))) +
                        0.87f;
    const eng::Node* root = core->ObjectsRoot.Get();
    const glm::vec3 centre = root ? root->Position() : glm::vec3(0.0f);
    node()->SetPosition(glm::vec3(middle.x, centre.y - reach - kGap, middle.z));
    shadow->radius = kSpreadScale * spread + kRadiusBase;
    shadow->strength = Strength * std::min(weight / float(count), 1.0f);
}
