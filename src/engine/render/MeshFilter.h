#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace eng {

// Holds the mesh a node shows. sharedMesh() is the mesh as assigned, possibly shared
// with other nodes (editing it edits them all); mesh() gives this node its own copy,
// made on the first call and then kept as its shared mesh, so later calls return the
// same copy. A clone starts by sharing the original's current mesh (copy included) and
// makes a copy of its own only if it calls mesh() itself.
class MeshFilter : public ComponentOf<MeshFilter> {
  public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) : ComponentOf(other), _shared(other._shared) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return _shared; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& mesh();       // never null: an empty own mesh when none was set
    void SetMesh(std::shared_ptr<Mesh> mesh);  // assigns and counts as this node's own
    bool OwnsMesh() const { return _owned; }

  private:
    std::shared_ptr<Mesh> _shared;
    bool _owned = false;
};

}  // namespace eng
