#pragma once

namespace eng {
class World;
}

// Layers of the puzzle's colliders: taps see only the cubes; the collision box around the
// block sits on a layer of its own so that it never takes a tap meant for a cube.
constexpr int PUZZLE_CUBE_LAYER = 8;
constexpr int PUZZLE_BOUNDARY_LAYER = 2;

// Builds the play area: the main camera (with the game controller and the shared audio
// source), the light, the turning node with the block, its frame and collision box, the
// reference node of the block's orientation, and the cube template with its materials,
// clips and sounds. Called from BuildGameScene while the world is loading.
void BuildPuzzleScene(eng::World& world);
