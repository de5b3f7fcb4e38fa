/*
 * Helpers that assemble menu nodes from the engine's UI components. Rect creates a node with its
 * rectangle, and the others add an image, a label or a button on top, with composites such as
 * Button, BackButton and IconCaption calling the simpler ones. Calls return the node or component
 * they made so the caller can refine it. The builder is needed only during construction, as press
 * handlers keep their own reference to the menu.
 */
#include "scene/MenuBuilder.h"

#include <utility>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "locale/QorLocalizedText.h"
#include "scene/SceneMetrics.h"
#include "ui/ScreenFit.h"
#include "ui/UIButtonBinding.h"
#include "ui/UIMenu.h"

using eng::Node;
using glm::vec2;
using glm::vec4;

MenuBuilder::MenuBuilder(eng::World& world, eng::Ref<UIMenu> menu, ScreenFit* fit)
    : _world(world), _menu(std::move(menu)), _fit(fit) {}

// Registers a second rectangle for landscape; the portrait one is what the node was created with.
// Does nothing without a ScreenFit or a node. The node must already have its RectTransform.
void MenuBuilder::Landscape(Node* n, vec2 anchorMin, vec2 anchorMax, vec2 position, vec2 size) {
    if (_fit && n)
        _fit->AddLandscape(n->GetComponent<eng::RectTransform>(),
                           {anchorMin, anchorMax, position, size});
}

// Both anchors are fractions of the parent: equal ones pin the node to a point, different ones
// stretch it between them.
Node* MenuBuilder::Rect(Node* parent, const std::string& name, vec2 anchorMin, vec2 anchorMax,
                        vec2 position, vec2 size, vec2 pivot) {
    Node* n = _world.CreateNode(name, parent);
    auto* r = n->AddComponent<eng::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return n;
}

eng::Image* MenuBuilder::Image(Node* n, vec4 color, bool catchesPointer,
                               std::shared_ptr<eng::Sprite> sprite) {
    auto* image = n->AddComponent<eng::Image>();
    image->color = color;
    image->raycastTarget = catchesPointer;
    image->sprite = std::move(sprite);
    return image;
}

eng::Image* MenuBuilder::Panel(Node* n, vec4 color, bool catchesPointer) {
    eng::Image* image = Image(n, color, catchesPointer);
    image->cornerRadius = scene_metrics::kCornerPanel;
    return image;
}

eng::Label* MenuBuilder::Text(Node* n, const std::string& text, int size, vec4 color,
                              eng::Label::Alignment alignment) {
    auto* label = n->AddComponent<eng::Label>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    // Text does not catch the pointer, so a caption lying over a button leaves the press to the
    // button's image.
    label->raycastTarget = false;
    return label;
}

QorLocalizedText* MenuBuilder::Localized(Node* n, const std::string& id, int size, vec4 color) {
    // The label goes on first and empty; `id` names the text and is not shown itself.
    Text(n, "", size, color);
    return n->AddComponent<QorLocalizedText>(id);
}

Node* MenuBuilder::Caption(Node* parent, const std::string& name, const std::string& id, int size,
                           vec4 color) {
    Node* n = Fill(parent, name);
    Localized(n, id, size, color);
    return n;
}

Node* MenuBuilder::IconCaption(Node* button, const std::string& text, int size,
                               std::shared_ptr<eng::Sprite> icon, vec4 tint) {
    Node* caption = Fill(button, "Text");
    // The characters stay in the label at zero alpha, and the icon is drawn in their place.
    vec4 unseen = scene_palette::kInk;
    unseen.a = 0.0f;
    Text(caption, text, size, unseen);
    // Spans the middle 60% of the caption each way. The caption, not this icon node, is returned.
    Node* n = Rect(caption, "Icon", {0.2f, 0.2f}, {0.8f, 0.8f});
    Image(n, tint, false, std::move(icon))->preserveAspect = true;
    return caption;
}

void MenuBuilder::Veil(Node* screen, vec4 color) {
    // The image catches the pointer across 4000 units beyond the screen each way. Later siblings
    // are drawn on top, so the veil has to be made before the screen's own controls.
    Image(Rect(screen, "Veil", {0, 0}, {1, 1}, {0, 0}, {4000, 4000}), color, true);
}

Node* MenuBuilder::Button(Node* parent, const std::string& name, vec2 anchor, vec2 position,
                          vec2 size, const std::string& handler, const std::string& key,
                          std::function<void(UIMenu&)> action, vec4 color) {
    Node* n = Box(parent, name, anchor, position, size);
    Image(n, color, true)->cornerRadius = scene_metrics::kCornerButton;
    auto* button = n->AddComponent<eng::Button>();
    n->AddComponent<UIButtonBinding>(handler, key);
    // Without an action the button still gets its binding, and the caller adds its own press
    // handler.
    if (action) {
        // Copying the reference avoids capturing `this`, so the handler stays valid after the
        // builder is gone; Get() is checked at each press in case the menu no longer exists.
        auto target = _menu;
        button->onClick.Add([target, action] {
            if (auto* m = target.Get()) action(*m);
        });
    }
    return n;
}

Node* MenuBuilder::BackButton(Node* screen, const std::string& handler, const std::string& key,
                              std::function<void(UIMenu&)> action) {
    // Place and size are fixed here so that the button sits in the same spot on every screen, 180
    // above the bottom edge.
    Node* back = Button(screen, "BackButton", {0.5f, 0.0f}, {0, 180}, {420, 130}, handler, key,
                        std::move(action), scene_palette::kButtonSoft);
    Caption(back, "Text", "back", scene_metrics::kTypeBody, scene_palette::kInk);
    return back;
}
