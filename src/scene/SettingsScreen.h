#pragma once

namespace eng {
class Node;
}
class MenuBuilder;
class UIMenu;

// The settings panel over the main menu (UISettingsMenu) and the button in the main menu's
// upper right corner that opens it. Called from BuildMenuScene.
void BuildSettingsButton(MenuBuilder& b, eng::Node* mainMenu);
void BuildSettingsMenu(MenuBuilder& b, UIMenu& menu, eng::Node* safe);
