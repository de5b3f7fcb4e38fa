#pragma once
#include "engine/scene/Component.h"

// Lays out the tutorial's message box by what it shows at the moment: its shown lines
// ("TopTitle", "BottomTitle") stacked from the top, each in a band of LineHeight, and the
// "Next" button, when shown, inside the box below them. The box grows or shrinks about its
// top edge to fit, so a single prompt sits in a box of its own size instead of at the
// bottom of an empty one. Which lines show is the menu controller's business; this only
// places them.
class UITutorialPanelLayout : public eng::ComponentOf<UITutorialPanelLayout> {
  public:
    float Margin = 34.0f;
    float LineHeight = 140.0f;
    float ButtonHeight = 100.0f;
    float ButtonWidth = 300.0f;
    float Gap = 16.0f;

    void Update() override;
};
