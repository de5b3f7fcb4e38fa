#pragma once

namespace eng {
class World;
}

// Gives the built scene the look a player sees: the cube's rounded mesh, its hidden and
// nine colours, the turn and match motions, the block's frame, the main menu's title as
// 3D block letters, the decoration cube's places and the pictures of stars, hints and
// buttons. Works on the nodes the puzzle and menu parts built, by their names, and
// leaves alone whatever it does not find. Called from BuildGameScene while the world is
// loading, after those parts.
void ApplySceneLook(eng::World& world);
