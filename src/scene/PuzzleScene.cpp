#include "scene/PuzzleScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Cube.h"
#include "core/FixedRotate.h"
#include "core/GameCore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "mesh/QorCubeModel.h"

namespace {

// Keeps the camera looking at the block's centre wherever the controller puts it.
class PuzzleCameraAim : public eng::Component {
  public:
    glm::vec3 target{0.0f};
    void Start() override { Aim(); }
    void Update() override { Aim(); }
    void Aim() {
        const glm::vec3 forward = target - node()->Position();
        if (glm::length(forward) > 1e-4f) node()->SetRotation(eng::math::LookRotation(forward));
    }
};

constexpr int kSampleRate = 22050;

// A short tone with a soft attack and decay; the placeholder voice of each colour.
std::shared_ptr<eng::AudioClip> Tone(const std::string& name, std::vector<float> freqs,
                                     float seconds, float level) {
    const int frames = int(seconds * float(kSampleRate));
    std::vector<float> pcm(size_t(frames), 0.0f);
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / float(kSampleRate);
        const float envelope = std::min(1.0f, t * 200.0f) * std::exp(-4.0f * t / seconds);
        float v = 0.0f;
        for (float f : freqs) v += std::sin(2.0f * eng::math::kPi * f * t);
        pcm[size_t(i)] = level * envelope * v / float(freqs.size());
    }
    return std::make_shared<eng::AudioClip>(name, kSampleRate, 1, std::move(pcm));
}

// A burst of filtered noise that swells and fades: a placeholder applause.
std::shared_ptr<eng::AudioClip> Applause(const std::string& name, float seconds) {
    const int frames = int(seconds * float(kSampleRate));
    std::vector<float> pcm(size_t(frames), 0.0f);
    uint32_t state = 0x2545F491u;  // fixed, so the clip is the same on every run
    float smooth = 0.0f;
    for (int i = 0; i < frames; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float noise = float(state) / 4294967295.0f * 2.0f - 1.0f;
        smooth = smooth * 0.6f + noise * 0.4f;
        const float t = float(i) / float(frames);
        pcm[size_t(i)] = 0.5f * smooth * std::sin(eng::math::kPi * t);
    }
    return std::make_shared<eng::AudioClip>(name, kSampleRate, 1, std::move(pcm));
}

void AppendBox(eng::Mesh& mesh, const glm::vec3& c, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    // Six faces, each two triangles facing outwards.
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& normal : n) {
        glm::vec3 u = std::fabs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(normal, u);
        const int base = int(mesh.vertices.size());
        const glm::vec3 centre = c + normal * h;
        const glm::vec3 du = u * h, dv = v * h;
        mesh.vertices.push_back(centre - du - dv);
        mesh.vertices.push_back(centre + du - dv);
        mesh.vertices.push_back(centre + du + dv);
        mesh.vertices.push_back(centre - du + dv);
        // Orient each triangle so that cross(b - a, c - a) points along the normal.
        const bool flip = glm::dot(glm::cross(du, dv), normal) < 0;
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; k += 3) {
            mesh.triangles.push_back(base + order[k]);
            mesh.triangles.push_back(base + (flip ? order[k + 2] : order[k + 1]));
            mesh.triangles.push_back(base + (flip ? order[k + 1] : order[k + 2]));
        }
    }
}

// The frame: the twelve edges of a unit box as thin bars (the controller scales it to the
// block).
std::shared_ptr<eng::Mesh> FrameMesh() {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "BoundaryFrame";
    const float t = 0.04f;
    for (int a = 0; a < 3; ++a)
        for (int s1 = -1; s1 <= 1; s1 += 2)
            for (int s2 = -1; s2 <= 1; s2 += 2) {
                glm::vec3 c(0.0f), size(t);
                size[a] = 1.0f + t;
                c[(a + 1) % 3] = 0.5f * float(s1);
                c[(a + 2) % 3] = 0.5f * float(s2);
                AppendBox(*mesh, c, size);
            }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// The drawn cube is a little smaller than its grid place, so neighbours show a gap.
constexpr float kCubeSize = 0.9f;

std::shared_ptr<eng::Mesh> RoundedCubeMesh() {
    QorCubeModel model;
    model.Size = glm::vec3(kCubeSize);
    model.FilletRadius = 0.1f;
    model.FilletSubdivision = 3;
    QorMeshBuilder mb = model.CreateMeshBuilder();
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Cube";
    mesh->vertices = std::move(mb._vertices);
    mesh->triangles = std::move(mb._indices);
    if (mb._uvs.size() == mesh->vertices.size()) mesh->uv = std::move(mb._uvs);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// "Flip": a quick half turn about the vertical axis, easing out. "Matched": a small swell,
// then shrinking away before the cube is removed.
void AddCubeClips(eng::Animation& anim) {
    eng::AnimationClip flip;
    flip.duration = 0.3f;
    flip.rotation = [](float t) {
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        return eng::math::AngleAxis(180.0f * e, glm::vec3(0, 1, 0));
    };
    anim.AddClip("Flip", flip);
    eng::AnimationClip matched;
    matched.duration = 0.15f;
    matched.scale = [](float t) {
        const float s = t < 0.3f ? 1.0f + t : 1.3f * (1.0f - (t - 0.3f) / 0.7f);
        return glm::vec3(std::max(0.0f, s));
    };
    anim.AddClip("Matched", matched);
}

// Nine colours, one material each: cubes match when they share the material object.
const glm::vec4 kColours[9] = {
    {0.93f, 0.26f, 0.24f, 1}, {0.20f, 0.60f, 0.95f, 1}, {0.99f, 0.80f, 0.18f, 1},
    {0.30f, 0.78f, 0.35f, 1}, {0.64f, 0.36f, 0.86f, 1}, {0.98f, 0.55f, 0.16f, 1},
    {0.16f, 0.80f, 0.78f, 1}, {0.95f, 0.45f, 0.70f, 1}, {0.55f, 0.40f, 0.28f, 1},
};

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

    // The turning node carries the block: ObjectsRoot (tilted at the start of a play) holds
    // the cubes root, the frame and the collision box.
    eng::Node* center = world.CreateNode("PuzzleRotateCenter");
    eng::Node* objects = center->CreateChild("ObjectsRoot");
    eng::Node* boundary = objects->CreateChild("Boundary");
    boundary->AddComponent<eng::MeshFilter>()->SetSharedMesh(FrameMesh());
    auto* frameRenderer = boundary->AddComponent<eng::MeshRenderer>();
    frameRenderer->material =
        std::make_shared<eng::Material>("Boundary", glm::vec4(0.85f, 0.88f, 0.95f, 1));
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
    cubeTemplate->AddComponent<eng::MeshFilter>()->SetSharedMesh(RoundedCubeMesh());
    auto normal = std::make_shared<eng::Material>("CubeNormal", glm::vec4(0.92f, 0.92f, 0.90f, 1));
    cubeTemplate->AddComponent<eng::MeshRenderer>()->material = normal;
    // The collider fits the drawn cube rather than the whole grid place: a cube that swells
    // or turns in its clip then only takes taps where it is actually drawn over a
    // neighbour, not in a margin the player cannot see.
    cubeTemplate->AddComponent<eng::BoxCollider>()->size = glm::vec3(kCubeSize);
    AddCubeClips(*cubeTemplate->AddComponent<eng::Animation>());
    cubeTemplate->AddComponent<Cube>()->NormalMaterial = normal;

    auto* core = cameraNode->AddComponent<GameCore>();
    core->Mask = 1 << PUZZLE_CUBE_LAYER;
    core->CubeTemplate = cubeTemplate->ref();
    core->RotateCenter = center->ref();
    core->Boundary = boundary->ref();
    core->BoundaryForCollision = collision->ref();
    core->ReferenceTransform = reference->ref();
    core->ObjectsRoot = objects->ref();
    static const float kPitches[9] = {523.25f, 587.33f, 659.25f, 698.46f, 783.99f,
                                      880.00f, 987.77f, 1046.5f, 1174.7f};
    for (int i = 0; i < 9; ++i) {
        core->CubeFlippedMaterials.push_back(
            std::make_shared<eng::Material>("CubeColor" + std::to_string(i), kColours[i]));
        core->ColoredAudios.push_back(
            Tone("ColoredAudio" + std::to_string(i), {kPitches[i]}, 0.18f, 0.5f));
    }
    core->MatchedAudio = Tone("MatchedAudio", {523.25f, 659.25f, 783.99f}, 0.35f, 0.5f);
    core->ApplauseAudio = Applause("ApplauseAudio", 1.5f);

    auto* rotate = center->AddComponent<FixedRotate>();
    rotate->GameCore = eng::RefOf(core);

    world.EndLoad();
}
