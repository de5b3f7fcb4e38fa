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

// One column of a * b given b's column, as glm's matrix product works it out.
glm::vec4 Column(const glm::mat4& a, const glm::vec4& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}
}  // namespace

void BlockShadow::Update() {
    auto* shadow = _shadow.Get(node());
    if (!shadow) return;
    if (!_core) _core = eng::RefOf(world()->FindComponent<GameCore>(true));
    GameCore* core = _core.Get();
    shadow->strength = 0.0f;
    if (!core || DecorationVisibility::MenusShow(core) || !core->CurrentLevel) return;

    // Cubes count by their size: ones still growing in (or shrunk away) cast less. Each
    // cube's world pose is its parent's (the same node for all of them, so worked out once)
    // times its own.
    const eng::Node* parent = nullptr;
    glm::mat4 parentToWorld(1.0f);
    glm::vec3 sum(0.0f);
    float weight = 0.0f;
    int count = 0;
    for (const auto& ref : core->cubes) {
        const eng::Node* cube = ref.Get();
        if (!cube || !cube->ActiveInHierarchy() || count == int(_cubes.size())) continue;
        if (cube->Parent() != parent) {
            parent = cube->Parent();
            parentToWorld = parent ? parent->LocalToWorld() : glm::mat4(1.0f);
        }
        // Of the cube's world matrix (parentToWorld * LocalMatrix()) only the first and last
        // columns are needed: worked out alone, with the same sums in the same order.
        const glm::vec4 local0 =
            glm::vec4(glm::mat3_cast(cube->localRotation)[0], 0.0f) * cube->localScale.x;
        const glm::vec3 axis = glm::vec3(Column(parentToWorld, local0));
        const glm::vec3 at = glm::vec3(Column(parentToWorld, glm::vec4(cube->localPosition, 1.0f)));
        const float size = std::min(glm::length(axis), 1.0f);
        _cubes[size_t(count++)] = glm::vec4(at, size);
        sum += at * size;
        weight += size;
    }
    if (weight < 1e-3f) return;
    const glm::vec3 middle = sum / weight;
    float spread = 0.0f;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 d = glm::vec3(_cubes[size_t(i)]) - middle;
        spread += glm::dot(d, d) * _cubes[size_t(i)].w;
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
