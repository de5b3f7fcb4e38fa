#include "scene/PuzzleScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/CameraFit.h"
#include "core/Cube.h"
#include "core/FixedRotate.h"
#include "core/GameCore.h"
#include "core/PuzzleCameraAim.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "mesh/QorCubeModel.h"
#include "mesh/QorMeshBuilder.h"
#include "scene/ScenePalette.h"
#include "scene/SceneSounds.h"
#include "scene/SceneSymbols.h"
#include "ui/BlockShadow.h"
#include "ui/UIBlockDim.h"
#include "ui/UICubeFeedback.h"

namespace {

using glm::vec3;
namespace palette = scene_palette;

// The cube: a rounded box a little smaller than its grid place, so that neighbours show
// a gap; two facets on each fillet keep it soft without many triangles. Like the frame's,
// the mesh is made once a process and shared by every game's scene (nothing edits it).
std::shared_ptr<eng::Mesh> CubeMesh() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        QorCubeModel model;
        model.Size = vec3(0.88f);
        model.FilletRadius = 0.14f;
        model.FilletSubdivision = 3;
        return model.CreateMeshBuilder().ToMesh("Cube");
    }();
    return mesh;
}
// A tap takes a cube within this box about its centre: a little wider than the drawn cube,
// less than its grid place. A cube that swells or turns in its clip then takes taps about
// where it is drawn over a neighbour, not in a margin the player cannot see.
constexpr float kCubeColliderSize = 0.9f;

// The frame around the block: the twelve edges of the unit box as thin bars with a small
// cube at each corner. The game scales it to the block.
std::shared_ptr<eng::Mesh> FrameMesh() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        QorMeshBuilder mb;
        const float t = 0.03f;
        for (int a = 0; a < 3; ++a)
            for (int s1 = -1; s1 <= 1; s1 += 2)
                for (int s2 = -1; s2 <= 1; s2 += 2) {
                    vec3 c(0.0f), size(t);
                    size[a] = 1.0f - 2.0f * t;
                    c[(a + 1) % 3] = 0.5f * float(s1);
                    c[(a + 2) % 3] = 0.5f * float(s2);
                    mb.AddCube(c, size, glm::vec2(0));
                }
        for (int i = 0; i < 8; ++i) {
            const vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            mb.AddCube(corner, vec3(2.4f * t), glm::vec2(0));
        }
        return mb.ToMesh("BoundaryFrame");
    }();
    return mesh;
}

float EaseOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// "Flip": the cube turns a half turn about its vertical axis, overshooting a little and
// settling, with a small swell at the middle, so the eye catches the colour it shows.
// "Matched": a quick swell with a quarter twist, then it shrinks away (the game removes it
// 0.15 s after the clip starts).
void AddCubeClips(eng::Animation& anim) {
    eng::AnimationClip flip;
    flip.duration = 0.32f;
    flip.rotation = [](float t) {
        return eng::math::AngleAxis(180.0f * EaseOutBack(t), vec3(0, 1, 0));
    };
    flip.scale = [](float t) { return vec3(1.0f + 0.12f * std::sin(eng::math::kPi * t)); };
    anim.AddClip("Flip", flip);

    eng::AnimationClip matched;
    matched.duration = 0.15f;
    matched.scale = [](float t) {
        const float s =
            t < 0.35f ? 1.0f + 0.25f * (t / 0.35f) : 1.25f * (1.0f - (t - 0.35f) / 0.65f);
        return vec3(std::max(0.0f, s));
    };
    matched.rotation = [](float t) {
        return eng::math::AngleAxis(90.0f * t * t, glm::normalize(vec3(1, 1, 0)));
    };
    anim.AddClip("Matched", matched);
}

}  // namespace

void BuildPuzzleScene(eng::World& world) {
    world.MakeCurrent();
    world.BeginLoad();

    eng::Node* cameraNode = world.CreateNode("Main Camera");
    cameraNode->tag = "MainCamera";
    auto* camera = cameraNode->AddComponent<eng::Camera>();
    camera->fieldOfView = 50.0f;
    cameraNode->AddComponent<eng::AudioSource>();
    cameraNode->SetPosition(glm::vec3(1, 10, -10));
    cameraNode->AddComponent<PuzzleCameraAim>()->Aim();

    eng::Node* light = world.CreateNode("Directional Light");
    light->AddComponent<eng::Light>();
    light->SetRotation(eng::math::Euler(50, -30, 0));

    // The soft shadow on the ground under the block.
    eng::Node* shadow = world.CreateNode("BlockShadow");
    shadow->AddComponent<eng::ContactShadow>()->strength = 0.0f;
    shadow->AddComponent<BlockShadow>();

    // The turning node carries the block: ObjectsRoot (tilted at the start of a play) holds
    // the cubes root, the frame and the collision box.
    eng::Node* center = world.CreateNode("PuzzleRotateCenter");
    eng::Node* objects = center->CreateChild("ObjectsRoot");
    eng::Node* boundary = objects->CreateChild("Boundary");
    boundary->AddComponent<eng::MeshFilter>()->SetSharedMesh(FrameMesh());
    auto* frameRenderer = boundary->AddComponent<eng::MeshRenderer>();
    frameRenderer->material = std::make_shared<eng::Material>("Boundary", palette::kFrame);
    frameRenderer->SetEnabled(false);
    boundary->localScale = glm::vec3(0.0f);
    eng::Node* collision = objects->CreateChild("BoundaryForCollision");
    collision->layer = PUZZLE_BOUNDARY_LAYER;
    collision->AddComponent<eng::BoxCollider>();
    // Orientation the block is turning to; kept apart from the turning node so that the
    // animation of the turn does not move it.
    eng::Node* reference = world.CreateNode("ReferenceTransform");

    eng::Node* templates = world.CreateNode("Templates");
    templates->SetActive(false);
    eng::Node* cubeTemplate = templates->CreateChild("Cube");
    cubeTemplate->layer = PUZZLE_CUBE_LAYER;
    const std::shared_ptr<eng::Mesh> cubeMesh = CubeMesh();
    cubeTemplate->AddComponent<eng::MeshFilter>()->SetSharedMesh(cubeMesh);
    auto hidden = std::make_shared<eng::Material>("CubeNormal", palette::kHidden);
    cubeTemplate->AddComponent<eng::MeshRenderer>()->material = hidden;
    cubeTemplate->AddComponent<eng::BoxCollider>()->size = glm::vec3(kCubeColliderSize);
    AddCubeClips(*cubeTemplate->AddComponent<eng::Animation>());
    cubeTemplate->AddComponent<Cube>()->NormalMaterial = hidden;
    // The colour symbols, shown on a turned cube while the player has them on.
    scene_symbols::AddToCubeTemplate(cubeTemplate);
    // A mismatched pair wiggles; a matched one leaves in a burst of little cubes.
    cubeTemplate->AddComponent<UICubeFeedback>()->PieceMesh = cubeMesh;

    auto* core = cameraNode->AddComponent<GameCore>();
    core->Mask = 1 << PUZZLE_CUBE_LAYER;
    core->CubeTemplate = cubeTemplate->ref();
    core->RotateCenter = center->ref();
    core->Boundary = boundary->ref();
    core->BoundaryForCollision = collision->ref();
    core->ReferenceTransform = reference->ref();
    core->ObjectsRoot = objects->ref();
    // One material and one voice per colour; the trace names the sounds by these clips.
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        core->CubeFlippedMaterials.push_back(
            std::make_shared<eng::Material>("CubeColor" + n, palette::kCubeColours[i]));
        core->ColoredAudios.push_back(scene_sounds::ColourTone(i, "ColoredAudio" + n));
    }
    core->MatchedAudio = scene_sounds::Matched("MatchedAudio");
    core->ApplauseAudio = scene_sounds::Applause("ApplauseAudio");

    auto* rotate = center->AddComponent<FixedRotate>();
    rotate->GameCore = eng::RefOf(core);

    // A timed-out play dims its block.
    cameraNode->AddComponent<UIBlockDim>();

    // Last of the puzzle's components: a tap in the frame the window turns is still aimed
    // through the view that frame began with.
    cameraNode->AddComponent<CameraFit>();

    world.EndLoad();
}
