#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/system/Math.h"
#include "engine/ui/Label.h"
#include "scene/ScenePalette.h"

namespace eng {
class Image;
class Node;
class Sprite;
class World;
}  // namespace eng
class QorLocalizedText;
class ScreenFit;
class UIMenu;

// The building blocks the menu screens are made of: rectangles, images, labels (plain or
// translated), buttons wired to the menu controller and named for the driver, and the
// placement a rectangle takes in a landscape window. Every screen is built with these, so
// a kind of piece looks the same wherever it is used.
class MenuBuilder {
  public:
    using Node = eng::Node;
    using vec2 = glm::vec2;
    using vec4 = glm::vec4;

    MenuBuilder(eng::World& world, eng::Ref<UIMenu> menu, ScreenFit* fit);

    eng::World& world() const { return _world; }

    // Where a rectangle built for a portrait screen goes in a landscape window.
    void Landscape(Node* n, vec2 anchorMin, vec2 anchorMax, vec2 position, vec2 size);
    void Landscape(Node* n, vec2 anchor, vec2 position, vec2 size) {
        Landscape(n, anchor, anchor, position, size);
    }

    Node* Rect(Node* parent, const std::string& name, vec2 anchorMin, vec2 anchorMax,
               vec2 position = {0, 0}, vec2 size = {0, 0}, vec2 pivot = {0.5f, 0.5f});
    // A rectangle of fixed size at a point of its parent.
    Node* Box(Node* parent, const std::string& name, vec2 anchor, vec2 position, vec2 size) {
        return Rect(parent, name, anchor, anchor, position, size);
    }
    // A rectangle over the whole parent.
    Node* Fill(Node* parent, const std::string& name) { return Rect(parent, name, {0, 0}, {1, 1}); }

    eng::Image* Image(Node* n, vec4 color, bool catchesPointer = false,
                      std::shared_ptr<eng::Sprite> sprite = nullptr);
    // The ground of a panel or card: a colour with the panels' round corners.
    eng::Image* Panel(Node* n, vec4 color, bool catchesPointer = false);
    eng::Label* Text(Node* n, const std::string& text, int size, vec4 color = scene_palette::kInk,
                     eng::Label::Alignment alignment = eng::Label::Alignment::MiddleCenter);
    // A label that shows the translation of `id`.
    QorLocalizedText* Localized(Node* n, const std::string& id, int size,
                                vec4 color = scene_palette::kInk);
    // A stretched label filling its parent.
    Node* Caption(Node* parent, const std::string& name, const std::string& id, int size,
                  vec4 color = scene_palette::kWhite);
    // A caption drawn as a picture: the label keeps `text` for the trace and a screen reader
    // but is not drawn; the icon, tinted, sits over its middle.
    Node* IconCaption(Node* button, const std::string& text, int size,
                      std::shared_ptr<eng::Sprite> icon, vec4 tint);
    // A veil that keeps the pointer from whatever lies below it. It reaches well past the
    // safe area, so that the strip kept for the banner and a notch's margin are dimmed too.
    void Veil(Node* screen, vec4 color = scene_palette::kDim);

    // A button calling `action`, named for the driver by its handler and key; its ground has
    // the buttons' round corners.
    Node* Button(Node* parent, const std::string& name, vec2 anchor, vec2 position, vec2 size,
                 const std::string& handler, const std::string& key,
                 std::function<void(UIMenu&)> action, vec4 color = scene_palette::kButton);
    // The "back" button at the bottom of a sub-screen.
    Node* BackButton(Node* screen, const std::string& handler, const std::string& key,
                     std::function<void(UIMenu&)> action);

  private:
    eng::World& _world;
    eng::Ref<UIMenu> _menu;
    ScreenFit* _fit = nullptr;
};
