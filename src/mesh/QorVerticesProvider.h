#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "mesh/QorDirectedVertex.h"

// Holds an outline as a stored list of directed vertices in the x-y plane. The list is
// computed when the scene is authored (RecalculateDirectedVertexes) and stored with the
// scene; at run time consumers only read it.
class QorVerticesProvider : public eng::ComponentOf<QorVerticesProvider> {
  public:
    // The stored list itself; nothing is computed here.
    const std::vector<QorDirectedVertex>& ProvideDirectedVertices() const {
        return DirectedVertexes;
    }
    // Authoring: recompute and store the list.
    void RecalculateDirectedVertexes() { DirectedVertexes = CalculateDirectedVertexes(); }
    // Scene loading: restore a list stored with the scene.
    void SetStoredDirectedVertexes(std::vector<QorDirectedVertex> list) {
        DirectedVertexes = std::move(list);
    }

  protected:
    virtual std::vector<QorDirectedVertex> CalculateDirectedVertexes() { return {}; }

  private:
    std::vector<QorDirectedVertex> DirectedVertexes;
};
