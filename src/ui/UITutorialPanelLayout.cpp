/*
 * Works out the box anew each frame from which children are active, and stores nothing between
 * frames. The lines hang from the box's top edge and the button stands on its bottom edge, so both
 * follow when the height is set last.
 */
#include "ui/UITutorialPanelLayout.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

void UITutorialPanelLayout::Update() {
    auto* box = GetComponent<eng::RectTransform>();
    if (!box) return;
    eng::Node* self = node();
    int lines = 0;
    for (const char* name : {"TopTitle", "BottomTitle"}) {
        eng::Node* line = self->Find(name);
        auto* rect = line ? line->GetComponent<eng::RectTransform>() : nullptr;
        if (!rect || !line->ActiveSelf()) continue;
        // Offsets run down from the top: the second line spans -174 to -314.
        const float top = -Margin - float(lines) * LineHeight;
        rect->SetAnchorsAndOffsets({0.0f, 1.0f}, {1.0f, 1.0f}, {Margin, top - LineHeight},
                                   {-Margin, top});
        ++lines;
    }
    eng::Node* next = self->Find("Next");
    auto* nextRect = next ? next->GetComponent<eng::RectTransform>() : nullptr;
    const bool button = nextRect && next->ActiveSelf();
    if (button) {
        nextRect->anchorMin = nextRect->anchorMax = {0.5f, 0.0f};
        nextRect->pivot = {0.5f, 0.5f};
        nextRect->anchoredPosition = {0.0f, Margin + ButtonHeight * 0.5f};
        nextRect->sizeDelta = {ButtonWidth, ButtonHeight};
    }
    if (lines == 0 && !button) return;
    // Two lines and the button give 68 + 280 + 116 = 464.
    const float height =
        2.0f * Margin + float(lines) * LineHeight + (button ? Gap + ButtonHeight : 0.0f);
    // Resized about the top edge, wherever the orientation's placement put the box.
    const float top = box->anchoredPosition.y + box->sizeDelta.y * (1.0f - box->pivot.y);
    box->sizeDelta.y = height;
    // Uses the top taken before the height changed.
    box->anchoredPosition.y = top - height * (1.0f - box->pivot.y);
}
