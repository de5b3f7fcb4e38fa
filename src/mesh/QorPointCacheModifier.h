#pragma once
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

// Poses a mesh by copying vertex positions from stored frames. The time wraps into
// [StartTime, EndTime) and shows the first frame at or after it; there is no blending.
// Works on the filter's shared mesh, so every node sharing that mesh shows the pose.
class QorPointCacheModifier : public eng::ComponentOf<QorPointCacheModifier> {
  public:
    struct Frame {
        float Time = 0.0f;
        std::vector<glm::vec3> Positions;
    };
    struct PointCache {
        std::vector<int> VertexMap;  // per mesh vertex: its index in each frame's Positions
        std::vector<Frame> Frames;   // ascending Time
    };

    std::shared_ptr<eng::Mesh> OriginalMesh;
    int StartTime = 0;
    int EndTime = 1;
    PointCache Cache;
    float Time = 0.0f;
    float _lastUpdatedTime = 0.0f;  // stored with the scene

    void Awake() override { UpdateMesh(); }
    void UpdateMesh();
};
