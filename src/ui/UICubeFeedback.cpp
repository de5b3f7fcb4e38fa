/*
 * Runs two effects from the cube's state each frame. While its "Matched" animation plays it throws
 * off one burst; otherwise, while the controller's two flipped slots hold this cube and one of
 * another material, it wiggles for a short window. The wiggle is worked out from the time spent in
 * the pair and laid over a saved rotation, so the turn does not add up from frame to frame.
 */
#include "ui/UICubeFeedback.h"

#include <algorithm>
#include <cmath>

#include "core/Cube.h"
#include "core/GameCore.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "locale/PlayerSettings.h"
#include "ui/UIBurstPiece.h"

void UICubeFeedback::Update() {
    Cube* cube = _cube.Get(node());
    GameCore* core = cube ? cube->GameCore.Get() : nullptr;
    if (!cube || !core) return;
    const float dt = world()->FrameDeltaTime();

    // A match: the burst as the pair starts to vanish.
    if (auto* anim = _animation.Get(node()); anim && anim->IsPlaying("Matched")) {
        if (!_burst) {
            // Set with reduced motion too, so switching that off during the animation brings no
            // late burst.
            _burst = true;
            if (!PlayerSettings::ReducedMotion()) _Burst();
        }
        return;
    }

    // A mismatch: both slots hold cubes of different colours, this one among them.
    const Cube* a = core->flippedCubes[0].Get();
    const Cube* b = core->flippedCubes[1].Get();
    const bool mismatched =
        a && b && (a == cube || b == cube) && a->FlippedMaterial() != b->FlippedMaterial();
    if (!mismatched) {
        if (_shaking) node()->localRotation = _rest;
        _shaking = false;
        _inPair = false;
        return;
    }
    if (!_inPair) {
        _inPair = true;
        _pairAge = 0.0f;
    }
    _pairAge += dt;
    if (PlayerSettings::ReducedMotion()) return;
    // With the default times, u runs from 0 to 1 while the pair's age goes from 0.33 s to 0.48 s.
    const float u = (_pairAge - ShakeStart) / ShakeSeconds;
    if (u >= 0.0f && u < 1.0f) {
        if (!_shaking) {
            _rest = node()->localRotation;
            _shaking = true;
        }
        // Three full swings that fade out: at u = 1/12 the sine is 1 and the angle 9 * 11/12 =
        // 8.25 degrees.
        const float degrees = ShakeDegrees * std::sin(u * 3.0f * 2.0f * 3.14159265f) * (1.0f - u);
        node()->localRotation = _rest * eng::math::AngleAxis(degrees, glm::vec3(0, 1, 0));
    } else if (_shaking) {
        node()->localRotation = _rest;
        _shaking = false;
    }
}

void UICubeFeedback::_Burst() {
    Cube* cube = _cube.Get(node());
    eng::Node* self = node();
    eng::Node* parent = self->Parent();
    if (!cube || !PieceMesh) return;
    const glm::vec3 centre = self->localPosition;
    for (int i = 0; i < BurstPieces; ++i) {
        // Evenly over a sphere (a spiral of the golden angle), no random draw: the game's
        // random sequence belongs to the puzzles.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(BurstPieces);
        // With eight pieces y goes from 0.875 down to -0.875; r is the circle's radius at that
        // height, so direction has length 1.
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float a = float(i) * 2.39996323f + float(cube->ColorIndex());
        const glm::vec3 direction(r * std::cos(a), y, r * std::sin(a));
        eng::Node* piece = world()->CreateNode("BurstPiece", parent);
        piece->localPosition = centre + direction * 0.3f;
        piece->localRotation = self->localRotation;
        piece->localScale = glm::vec3(0.22f);
        piece->AddComponent<eng::MeshFilter>()->SetSharedMesh(PieceMesh);
        piece->AddComponent<eng::MeshRenderer>()->material = cube->FlippedMaterial();
        auto* fly = piece->AddComponent<UIBurstPiece>();
        fly->Velocity = direction * 3.2f;
        fly->Seconds = BurstSeconds;
    }
}
