#pragma once

namespace eng {
class Node;
}
class MenuBuilder;
class UIMenu;

// What shows during a play: the heads-up display on the strip (level name, clock and time
// bar, the colour counts, the pause button), and over the safe area the tutorial's hints and
// the panel that explains a level's twist before it starts. Called from BuildMenuScene.
void BuildPlayingMenu(MenuBuilder& b, UIMenu& menu, eng::Node* strip);
void BuildTutorialMenu(MenuBuilder& b, UIMenu& menu, eng::Node* safe);
void BuildPrepInstructionsMenu(MenuBuilder& b, UIMenu& menu, eng::Node* safe);
