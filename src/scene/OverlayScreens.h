#pragma once

namespace eng {
class Node;
}
class MenuBuilder;
class UIMenu;

// The veiled screens over a play or the menus: paused, level complete (stars, times, next
// level, share), time's up (a video for more time) and the question before quitting. Built
// over the safe area in this order, later ones drawn and hit over earlier ones. Called from
// BuildMenuScene.
void BuildPausedMenu(MenuBuilder& b, UIMenu& menu, eng::Node* safe);
void BuildPlayedMenu(MenuBuilder& b, UIMenu& menu, eng::Node* safe);
void BuildFailedMenu(MenuBuilder& b, UIMenu& menu, eng::Node* safe);
void BuildQuitQuestion(MenuBuilder& b, UIMenu& menu, eng::Node* safe);
