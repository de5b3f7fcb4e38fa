#pragma once
#include <set>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Image;
class Label;
class Node;
}  // namespace eng
class QorLocalizedText;

// A short notice over every screen: a rounded strip near the bottom of the window with one
// line of text in the player's language, shown for a few seconds and then faded away. It
// never catches the pointer, so whatever it covers stays usable.
//
// The component sits on an always-active node over the whole canvas (the last child, so it
// is drawn over everything) and builds its strip there at creation. Anything may show a
// notice through the static Show, which finds the component in the current world; a scene
// without one shows nothing.
class UIToast : public eng::ComponentOf<UIToast> {
  public:
    // Seconds the notice stays fully visible, then seconds of its fade.
    float ShowSeconds = 3.0f;
    float FadeSeconds = 0.5f;

    // Shows the translation of `translationId`, with {0} replaced by `argument` (and {1} by
    // `argument2`), replacing
    // any notice on screen. Returns whether a notice component was found.
    static bool Show(const std::string& translationId, const std::string& argument = {},
                     const std::string& argument2 = {});
    // The same, but at most once per `translationId` in a run of the game: for a fault that
    // would otherwise repeat at every attempt (a store that cannot be written).
    static bool ShowOnce(const std::string& translationId, const std::string& argument = {});

    void ShowMessage(const std::string& translationId, const std::string& argument,
                     const std::string& argument2 = {});
    bool IsShowing() const;
    // The translation id of the notice on screen, or "" when none shows.
    const std::string& CurrentId() const;

    void Awake() override;
    void Update() override;

  private:
    void _Build();
    void _SetAlpha(float alpha);

    eng::Ref<eng::Node> _box;
    eng::Ref<eng::Image> _background;
    eng::Ref<eng::Label> _label;
    eng::Ref<QorLocalizedText> _text;
    std::string _id;
    std::string _argument;
    float _age = 0.0f;
    std::set<std::string> _shownOnce;
};
