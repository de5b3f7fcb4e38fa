/*
 * Replaces the text mesh placed under a node: destroys the old clones, looks up the wanted
 * template in the store, clones it and sets its transform, material and offset. Start runs this
 * once; a later change of key, language, alignment or transform shows only after another
 * RebuildMesh, while UpdateMaterial works on the clone already there.
 */
#include "locale/QorLocalizedMesh.h"

#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

void QorLocalizedMesh::RebuildMesh() {
    eng::Node* self = node();
    if (!self) return;
    std::vector<eng::Node*> old;
    // The matches are gathered first so that Destroy is not called while the child list is being
    // walked.
    for (auto& c : self->Children())
        if (c->name == CHILD_NAME) old.push_back(c.get());
    for (eng::Node* c : old) self->world()->Destroy(c);

    const std::string name = TextKey + "_" + QorLanguageHelpers::ToKey(Language);
    eng::Node* store = LocalizationMeshStore.Get();
    // By its whole name: a text key may hold a '/', which is no path into the store.
    eng::Node* source = nullptr;
    if (store)
        for (auto& c : store->Children())
            if (!c->IsRemoved() && c->name == name) {
                source = c.get();
                break;
            }
    // The old mesh has already been given up here, so a missing key leaves the node without one.
    if (!source) {
        eng::Log::Error("Cannot find text key '" + TextKey + "'");
        return;
    }
    eng::Node* clone = self->world()->Instantiate(source, self);
    if (!clone) return;
    clone->name = CHILD_NAME;
    clone->localScale = MeshLocalScale;
    clone->localRotation = eng::math::Euler(MeshLocalRotation);
    if (Material)
        if (auto* r = clone->GetComponent<eng::MeshRenderer>()) r->material = Material;

    auto* filter = clone->GetComponent<eng::MeshFilter>();
    if (!filter) {
        eng::Log::Error("Localized mesh " + clone->Path() + " (from " + name +
                        ") has no MeshFilter, so it carries no mesh.");
        return;
    }
    // The extent is half the width: for a mesh 2 wide, Right moves the clone by -1 and Left by +1.
    // Without a mesh the offset is 0.
    const float e = filter->sharedMesh() ? filter->sharedMesh()->GetBounds().extents.x : 0.0f;
    switch (Alignment) {
        case AlignmentEnum::Right:
            clone->localPosition = {-e, 0, 0};
            break;
        case AlignmentEnum::Left:
            clone->localPosition = {e, 0, 0};
            break;
        case AlignmentEnum::Center:
            clone->localPosition = {0, 0, 0};
            break;
        default:
            break;
    }
}

void QorLocalizedMesh::UpdateMaterial() {
    if (!node()) return;
    for (auto& c : node()->Children())
        if (c->name == CHILD_NAME)
            if (auto* r = c->GetComponent<eng::MeshRenderer>()) r->material = Material;
}
