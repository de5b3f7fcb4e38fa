/*
 * Poses the filter's mesh from the cached frame that matches the current time. An update makes
 * sure the filter has a mesh, copying the original if needed, then wraps the time, picks a frame
 * and writes its positions through the vertex map. The last posed time is remembered so that an
 * unchanged time costs no work.
 */
#include "mesh/QorPointCacheModifier.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/MeshFilter.h"
#include "engine/scene/Node.h"
#include "engine/system/Log.h"

void QorPointCacheModifier::UpdateMesh() {
    auto* filter = node() ? node()->GetComponent<eng::MeshFilter>() : nullptr;
    if (!filter) {
        eng::Log::Error("MeshFilter not found on " + (node() ? node()->Path() : std::string("?")) +
                        "; the point cache has no mesh to pose.");
        return;
    }
    std::shared_ptr<eng::Mesh> mesh = filter->sharedMesh();
    if (!mesh) {
        if (!OriginalMesh) {
            eng::Log::Error("Must provide an original mesh");
            return;
        }
        mesh = std::make_shared<eng::Mesh>(*OriginalMesh);
        mesh->MarkChanged();
        filter->SetSharedMesh(mesh);
    }
    // This test comes after the mesh is created, so the filter gets its mesh even when no new pose
    // is due.
    if (_lastUpdatedTime == Time) return;

    const float span = static_cast<float>(EndTime - StartTime);
    // fmod keeps the sign of Time, hence the correction below. With a range of 10 to 20, Time 23
    // gives target 13 and Time -3 gives 17.
    float a = std::fmod(Time, span);
    if (a < 0) a += span;
    const float target = a + static_cast<float>(StartTime);

    // A NaN target (empty range) matches no frame.
    const Frame* frame = nullptr;
    for (const Frame& f : Cache.Frames)
        if (f.Time >= target) {
            frame = &f;
            break;
        }
    if (!frame) {
        eng::Log::Error("Failed to update mesh.");
        return;
    }
    std::vector<glm::vec3> vertices = mesh->vertices;
    const size_t mapped = std::min(vertices.size(), Cache.VertexMap.size());
    for (size_t i = 0; i < mapped; ++i) {
        const int k = Cache.VertexMap[i];
        // Stored data from outside: an index past the frame leaves that vertex as it was.
        if (k >= 0 && static_cast<size_t>(k) < frame->Positions.size())
            vertices[i] = frame->Positions[k];
    }
    mesh->vertices = std::move(vertices);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    // Recorded only after a successful pose, so a failed lookup is tried again on the next call.
    _lastUpdatedTime = Time;
}
