#include "ui/BlockShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Four floats worked on lane by lane at once where the machine can: each lane the same
// operation on the same values as a float alone (the same bits).
typedef float Lanes __attribute__((vector_size(16)));

Lanes Load(const glm::vec4& v) {
    return Lanes{v.x, v.y, v.z, v.w};
}
Lanes Splat(float f) {
    return Lanes{f, f, f, f};
}

// A cube's world position and size (its first axis's length, at most one) under its
// parent's matrix: of the cube's world matrix (parentToWorld * LocalMatrix()) only the first
// and last columns, each worked out alone with the same products and sums in the same order
// as glm's rotation matrix and matrix product (the same bits).
glm::vec4 CubeAt(const glm::mat4& p, const eng::Node& cube) {
    const glm::quat& q = cube.localRotation;
    const glm::vec3& at = cube.localPosition;
    const float sx = cube.localScale.x;
    const float qyy = q.y * q.y, qzz = q.z * q.z, qxz = q.x * q.z, qxy = q.x * q.y;
    const float qwy = q.w * q.y, qwz = q.w * q.z;
    const float a0 = (1.0f - 2.0f * (qyy + qzz)) * sx, a1 = (2.0f * (qxy + qwz)) * sx,
                a2 = (2.0f * (qxz - qwy)) * sx, a3 = 0.0f * sx;
    const Lanes c0 = Load(p[0]), c1 = Load(p[1]), c2 = Load(p[2]), c3 = Load(p[3]);
    const Lanes axis = c0 * Splat(a0) + c1 * Splat(a1) + c2 * Splat(a2) + c3 * Splat(a3);
    const Lanes world = c0 * Splat(at.x) + c1 * Splat(at.y) + c2 * Splat(at.z) + c3 * Splat(1.0f);
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    return glm::vec4(world[0], world[1], world[2], std::min(length, 1.0f));
}
}  // namespace

void BlockShadow::Update() {
    auto* shadow = _shadow.Get(node());
    if (!shadow) return;
    if (!_core) _core = eng::RefOf(world()->FindComponent<GameCore>(true));
    GameCore* core = _core.Get();
    shadow->strength = 0.0f;
    if (!core || DecorationVisibility::MenusShow(core) || !core->CurrentLevel) return;

    // The shadow follows from the cubes' poses, the block's and the grid's size alone: while
    // none of them moves (the block at rest), it stays as it was worked out last time.
    Place(core);
    if (!_placed) return;
    node()->SetPosition(_position);
    shadow->radius = _radius;
    shadow->strength = _strength;
}

namespace {
bool SamePose(const BlockShadow::SeenCube& s, const eng::Node& cube) {
    return s.parent == cube.Parent() &&
           std::memcmp(&s.position, &cube.localPosition, sizeof s.position) == 0 &&
           std::memcmp(&s.rotation, &cube.localRotation, sizeof s.rotation) == 0 &&
           std::memcmp(&s.scale, &cube.localScale, sizeof s.scale) == 0;
}
}  // namespace

void BlockShadow::Place(const GameCore* core) {
    // How dark the shadow is, the grid's size and the pose of the block's root, whose height
    // the ground is below, are read after the cubes, and only for the shadow's last steps.
    auto block = _block.Begin();
    block.Add(Strength);
    block.Add(core->CurrentLevel->Dimension);
    block.AddPoseChain(core->ObjectsRoot.Get());
    bool changed = _block.End(block);

    // Cubes count by their size: ones still growing in (or shrunk away) cast less. Each
    // cube's world pose is its parent's (the same node for all of them, so worked out once)
    // times its own. A cube in the same pose as last time, under a parent whose own pose
    // and those above it are as they were, stands where it stood: its place and size are
    // kept (the same bits the sums below would take from them again).
    auto parents = _parents.Begin();
    const eng::Node* parent = nullptr;
    bool parentStands = true;
    bool parentKnown = false;
    glm::mat4 parentToWorld(1.0f);
    int count = 0;
    for (const auto& ref : core->cubes) {
        const eng::Node* cube = ref.Get();
        if (!cube || !cube->ActiveInHierarchy() || count == int(_cubes.size())) continue;
        if (cube->Parent() != parent || count == 0) {
            parent = cube->Parent();
            parents.AddPoseChain(parent);
            parentStands = _parents.SameSoFar(parents);
            parentKnown = false;
        }
        SeenCube& seen = _seen[size_t(count)];
        if (parentStands && count < _seenCount && SamePose(seen, *cube)) {
            ++count;
            continue;
        }
        changed = true;
        seen = {cube->Parent(), cube->localPosition, cube->localRotation, cube->localScale};
        if (!parentKnown) {
            parentToWorld = parent ? parent->LocalToWorld() : glm::mat4(1.0f);
            parentKnown = true;
        }
        _cubes[size_t(count++)] = CubeAt(parentToWorld, *cube);
    }
    if (_parents.End(parents) || count != _seenCount) changed = true;
    _seenCount = count;
    if (!changed) return;

    _placed = false;
    glm::vec3 sum(0.0f);
    float weight = 0.0f;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 at(_cubes[size_t(i)]);
        const float size = _cubes[size_t(i)].w;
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
    _position = glm::vec3(middle.x, centre.y - reach - kGap, middle.z);
    _radius = kSpreadScale * spread + kRadiusBase;
    _strength = Strength * std::min(weight / float(count), 1.0f);
    _placed = true;
}
