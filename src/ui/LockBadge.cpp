/*
 * Copies the inverse of the parent button's interactable flag to this node's image every frame,
 * when both exist.
 */
#include "ui/LockBadge.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void LockBadge::Update() {
    auto* button = node()->Parent() ? node()->Parent()->GetComponent<eng::Button>() : nullptr;
    auto* image = GetComponent<eng::Image>();
    if (button && image) image->SetEnabled(!button->interactable);
}
