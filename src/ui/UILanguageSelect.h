#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class RectTransform;
}

// The language screen: stores the chosen language and marks it with the "Selector" child
// of its button.
class UILanguageSelect : public eng::ComponentOf<UILanguageSelect> {
  public:
    eng::Ref<eng::RectTransform> EnglishButton;
    eng::Ref<eng::RectTransform> ChineseSimplifiedButton;
    eng::Ref<eng::RectTransform> ChineseTraditionalButton;

    void Start() override { _UpdateUI(); }

    // Keys "English", "ChineseSimplified", "ChineseTraditional"; any other key changes
    // nothing but the marks are refreshed all the same.
    void LanguageSelectButtonPressed(const std::string& language);

  private:
    void _UpdateUI();
};
