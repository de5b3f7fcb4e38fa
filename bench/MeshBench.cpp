// Procedural mesh costs: models are built once at creation, so these bound start-up work.
#include <benchmark/benchmark.h>

#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "mesh/MeshAlphabet.h"
#include "mesh/QorBezierCurve.h"
#include "mesh/QorCrateModel.h"
#include "mesh/QorCubeModel.h"
#include "mesh/QorMeshComponents.h"
#include "mesh/QorMeshString.h"
#include "mesh/QorRotatingVerticesModel.h"

namespace {

// The builder alone, with no node or world: each pass makes a new one from the same settings, so
// the difference from the next benchmark is the cost of the rest of the path.
void BM_RoundedCubeN8(benchmark::State& state) {
    QorCubeModel cube;
    cube.FilletRadius = 0.1f;
    cube.FilletSubdivision = 8;
    for (auto _ : state) {
        QorMeshBuilder mb = cube.CreateMeshBuilder();
        benchmark::DoNotOptimize(mb._vertices.data());
    }
}
BENCHMARK(BM_RoundedCubeN8);

// The whole creation path: builder, mesh write, bounds and normals.
void BM_RoundedCubeN8OnNode(benchmark::State& state) {
    eng::World world;
    eng::Node* node = world.CreateNode("cube");
    // The radius and subdivision are set before the load ends, and the timed loop then rebuilds
    // the mesh on this same node.
    world.BeginLoad();
    auto* cube = QorAddMeshComponent<QorCubeModel>(node);
    cube->FilletRadius = 0.1f;
    cube->FilletSubdivision = 8;
    world.EndLoad();
    for (auto _ : state) cube->BuildMesh(false);
}
BENCHMARK(BM_RoundedCubeN8OnNode);

void BM_Crate(benchmark::State& state) {
    QorCrateModel crate;
    for (auto _ : state) {
        QorMeshBuilder mb = crate.CreateMeshBuilder();
        benchmark::DoNotOptimize(mb._vertices.data());
    }
}
BENCHMARK(BM_Crate);

void BM_Lathe32Of64PointBezier(benchmark::State& state) {
    eng::World world;
    eng::Node* node = world.CreateNode("lathe");
    auto* curve = node->AddComponent<QorBezierCurve>();
    // 8 points with 8 samples per segment: 8 + 7 * 8 = 64 outline vertices.
    curve->Points.clear();
    // Emptied along with the points, so that only the outline set here counts.
    curve->Handles.clear();
    for (int i = 0; i < 8; ++i) curve->Points.emplace_back(1.0f + 0.3f * (i % 3), float(i));
    // Each of the seven segments takes two handles in order, one from its start and one from its
    // end: the first has (1.4, 0.3) and (1.7, 0.7), between the points (1.0, 0) and (1.3, 1).
    for (int i = 0; i < 7; ++i) {
        curve->Handles.push_back(curve->Points[i] + glm::vec2(0.4f, 0.3f));
        curve->Handles.push_back(curve->Points[i + 1] + glm::vec2(0.4f, -0.3f));
    }
    curve->Subdivision = 8;
    // Comes after the points, handles and subdivision are set, since the check below and the lathe
    // both use the resulting outline.
    curve->RecalculateDirectedVertexes();
    // An error set before the loop makes it run zero passes, so a wrong outline reports no time at
    // all.
    if (curve->ProvideDirectedVertices().size() != 64) state.SkipWithError("outline is not 64");
    QorRotatingVerticesModel lathe;
    lathe.Subdivision = 32;
    // The lathe refers to the curve rather than holding an outline of its own; the world that owns
    // the curve is declared earlier and so outlives the lathe.
    lathe.VerticesProvider = eng::RefOf<QorVerticesProvider>(curve);
    for (auto _ : state) {
        QorMeshBuilder mb = lathe.CreateMeshBuilder();
        benchmark::DoNotOptimize(mb._vertices.data());
    }
}
BENCHMARK(BM_Lathe32Of64PointBezier);

// Laying out a 20-letter title, then the frame end that removes the previous letters.
void BM_MeshString20Letters(benchmark::State& state) {
    eng::World world;
    eng::Node* store = mesh_alphabet::BuildStore(world, nullptr, nullptr);
    eng::Node* text = world.CreateNode("title");
    auto* ms = text->AddComponent<QorMeshString>();
    ms->AlphabetStore = store->ref();
    ms->String = "ZINDLEMATCHESCUBES24";  // 20 letters and digits
    ms->LetterSpacing = 0.05f;
    // One frame before the timing, so that the title's first frame is not measured.
    world.Step(1 / 60.0f);
    for (auto _ : state) {
        ms->RebuildMesh();
        // Belongs in the loop: without a frame end between rebuilds the replaced letters would
        // pile up under the node, and later passes would work on a growing tree.
        world.Step(1 / 60.0f);
    }
    // Read after the last frame end, so letters left over from earlier passes would show here as a
    // count that grows with the iterations.
    state.counters["letters"] = double(text->ChildCount());
}
BENCHMARK(BM_MeshString20Letters);

}  // namespace
