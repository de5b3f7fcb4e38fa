/*
 * Each frame shows or hides the caption with the hint, a missing hint counting as hidden, and
 * picks the text by the sign of the hint's left offset.
 */
#include "ui/UITutorialTapCaption.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizedText.h"

void UITutorialTapCaption::Update() {
    eng::Node* caption = Caption.Get();
    auto* hint = Hint.Get();
    if (!caption) return;
    const bool shown = hint && hint->node()->ActiveInHierarchy();
    if (caption->ActiveSelf() != shown) caption->SetActive(shown);
    if (!shown) return;
    if (auto* text = Text.Get())
        text->TranslationID(hint->offsetMin().x < 0.0f ? "tutorial_tap_first"
                                                       : "tutorial_tap_second");
}
