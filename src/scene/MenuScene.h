#pragma once

namespace eng {
class World;
}

// Builds the UI canvas with every screen of the game, its menu controller and the
// decoration cube behind the main menu. Called from BuildGameScene while the world is
// loading, after the camera, the game controller and the services are in place.
void BuildMenuScene(eng::World& world);
