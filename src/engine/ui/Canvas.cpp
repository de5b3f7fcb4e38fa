#include "engine/ui/Canvas.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Canvas::Awake() {
    if (World* w = world()) UISystem::For(*w).AddCanvas(this);
}

bool Canvas::IsRootCanvas() const {
    if (!node()) return false;
    for (Node* p = node()->Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    if (!node()) return root;
    for (Node* p = node()->Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::ScaleFactor() const {
    Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    if (!root->node()) return 1.0f;
    auto* scaler = root->node()->GetComponent<CanvasScaler>();
    return scaler && scaler->Enabled() ? scaler->ScaleFactor() : 1.0f;
}

}  // namespace eng
