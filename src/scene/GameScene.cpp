#include "scene/GameScene.h"

#include "engine/scene/World.h"
#include "scene/MenuScene.h"
#include "scene/PuzzleScene.h"

void BuildGameScene(eng::World& world) {
    world.MakeCurrent();
    // Components wake only once the whole tree is in place, so parts may refer to each
    // other in Awake regardless of the order they are built in.
    world.BeginLoad();
    // Each part of the scene is built by its own function (one file per part in this folder),
    // called here in order: camera and light, game controller, cube templates, canvas and menus.
    // Each piece is made once, with its final look and sounds (colours in ScenePalette.h).
    BuildPuzzleScene(world);
    BuildMenuScene(world);
    world.EndLoad();
}
