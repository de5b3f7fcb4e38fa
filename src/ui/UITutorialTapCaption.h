#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Node;
class RectTransform;
}  // namespace eng
class QorLocalizedText;

// Words for the tutorial's tap hint: while the hint points at a cube (the message box is
// hidden then), a box where the message box stands says what to do, "tutorial_tap_first"
// for the first cube and "tutorial_tap_second" once it is turned (the hint has moved to
// the right of its anchor).
class UITutorialTapCaption : public eng::ComponentOf<UITutorialTapCaption> {
  public:
    eng::Ref<eng::RectTransform> Hint;
    eng::Ref<eng::Node> Caption;
    eng::Ref<QorLocalizedText> Text;

    void Update() override;
};
