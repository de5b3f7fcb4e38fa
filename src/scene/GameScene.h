#pragma once

namespace eng {
class World;
}

// Builds the whole game scene into `world` (made current first). The window builds and the
// headless driver call this once, so both run the same node tree and components.
void BuildGameScene(eng::World& world);
