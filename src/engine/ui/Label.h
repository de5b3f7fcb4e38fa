#pragma once
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace eng {

// Text in the rectangle. With richText the renderer reads <b>, <i>, <color=#rrggbb[aa]>
// and <size=n> tags; otherwise the text is shown as it stands.
class Label : public ComponentOf<Label, Graphic> {
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    std::shared_ptr<Font> font;  // null: the renderer's default font
    int fontSize = 14;
    Alignment alignment = Alignment::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.0f;

    Label() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }
};

}  // namespace eng
