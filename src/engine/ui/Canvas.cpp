/*
 * Registers each canvas with its world's UISystem on waking, then answers questions about root and
 * scale from a Place worked out by climbing the node's parents.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Canvas::Awake() {
    if (World* w = world()) UISystem::For(*w).AddCanvas(this);
}

const Canvas::Place& Canvas::CurrentPlace() const {
    // The Place hands out a mutable root pointer, which may be this very canvas.
    Canvas* self = const_cast<Canvas*>(this);
    return _place.Get(world(), [self] {
        Place p;
        p.root = self;
        // Climbs to the top without stopping at the first canvas, so the outermost one ends up as
        // root.
        for (Node* n = self->node()->Parent(); n; n = n->Parent())
            if (auto* c = n->GetComponent<Canvas>()) {
                p.isRoot = false;
                p.root = c;
            }
        // Taken from the root's node, so nested canvases share the root's scale.
        if (Node* n = p.root->node()) p.scaler = n->GetComponent<CanvasScaler>();
        return p;
    });
}

bool Canvas::IsRootCanvas() const {
    return node() && CurrentPlace().isRoot;
}

Canvas* Canvas::RootCanvas() {
    return node() ? CurrentPlace().root : this;
}

float Canvas::ScaleFactor() const {
    // CurrentPlace climbs from the node, so it must not be called without one.
    if (!node()) return 1.0f;
    const CanvasScaler* scaler = CurrentPlace().scaler;
    return scaler && scaler->Enabled() ? scaler->ScaleFactor() : 1.0f;
}

}  // namespace eng
