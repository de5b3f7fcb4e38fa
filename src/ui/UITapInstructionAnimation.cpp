/*
 * Starts a spring in Awake that offsets the rectangle vertically from the position it had at that
 * moment. The callback skips a rectangle that is gone.
 */
#include "ui/UITapInstructionAnimation.h"

#include "anim/QorSpring.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

void UITapInstructionAnimation::Awake() {
    auto* rect = GetComponent<eng::RectTransform>();
    if (!rect) return;
    const glm::vec2 start = rect->anchoredPosition;
    auto target = eng::RefOf(rect);
    QorSpring::New(node()).Stiffness(1.0f).Damping(0.0f).From(-1.0f).To(1.0f).OnUpdate(
        [target, start](float t) {
            if (auto* r = target.Get()) r->anchoredPosition = {start.x, start.y + 6.0f * t};
        });
}
