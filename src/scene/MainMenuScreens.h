#pragma once

namespace eng {
class Node;
}
class MenuBuilder;
class UIMenu;

// The screens on the sliding strip beside the play screen: the main menu (with its title in
// block letters and its bottom row), the level list (tiles with stars and padlocks), the
// language screen and the information screen. Each builds under `strip` and fills the
// menu controller's fields for it. Called from BuildMenuScene, in this order.
void BuildMainMenu(MenuBuilder& b, UIMenu& menu, eng::Node* strip);
void BuildAdventuresMenu(MenuBuilder& b, UIMenu& menu, eng::Node* strip);
void BuildLanguagesMenu(MenuBuilder& b, UIMenu& menu, eng::Node* strip);
void BuildMoreInfoMenu(MenuBuilder& b, UIMenu& menu, eng::Node* strip);
