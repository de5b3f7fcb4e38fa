/*
 * Tracks in _owned whether the held mesh is this node's own, so mesh() copies at most once per
 * assignment and SetSharedMesh makes the next call copy again.
 */
#include "engine/render/MeshFilter.h"

namespace eng {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _shared = std::move(mesh);
    _owned = false;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!_owned) {
        auto copy = _shared ? std::make_shared<Mesh>(*_shared) : std::make_shared<Mesh>();
        if (_shared) copy->name = _shared->name + " (Instance)";
        copy->MarkChanged();
        _shared = std::move(copy);
        _owned = true;
    }
    return _shared;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    _shared = std::move(mesh);
    // A null mesh does not count as owned, so mesh() will still create an empty one.
    _owned = _shared != nullptr;
}

}  // namespace eng
