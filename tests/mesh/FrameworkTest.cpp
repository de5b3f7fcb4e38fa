/*
 * Follows meshes from a procedural model, through the modifiers on its node, to the mesh held by
 * the node's MeshFilter. The Framework fixture adds components between BeginLoad and EndLoad, so
 * the first build already sees the modifiers and field values a test chose; the tests then read
 * the result back from the filter. Several modifiers are also called directly on hand-made
 * builders, with no node involved. The PointCache fixture covers the other source of a mesh:
 * stored frames that pose a copy of an original mesh, driven by setting Time and calling
 * UpdateMesh. Its nodes share one original, so that mesh must stay unchanged.
 */
#include <gtest/gtest.h>

#include "MeshTestUtil.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"
#include "mesh/QorArrayModifier.h"
#include "mesh/QorBulgeModifier.h"
#include "mesh/QorConeModel.h"
#include "mesh/QorCopyModifier.h"
#include "mesh/QorCubeModel.h"
#include "mesh/QorMeshComponents.h"
#include "mesh/QorPointCacheModifier.h"

using meshtest::Near;

namespace {

// Counts its calls and leaves the builder alone.
struct CountingModifier : eng::ComponentOf<CountingModifier, QorMeshModifier> {
    // Borrowed from the test body. The fixture's world outlives that local, so Modify must not run
    // again once the body has ended.
    int* calls;
    explicit CountingModifier(int* c) : calls(c) {}
    QorMeshBuilder Modify(QorMeshBuilder mb) override {
        ++*calls;
        return mb;
    }
};

// A model whose builder has texture coordinates for only some of its vertices.
struct PartialUvModel : eng::ComponentOf<PartialUvModel, QorProceduralModel> {
    // The first triangle brings three texture coordinates and the second none, so the builder ends
    // with six vertices but three coordinates, and the two lists no longer pair up.
    QorMeshBuilder CreateMeshBuilder() override {
        QorMeshBuilder mb;
        mb.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {0, 1});
        mb.AddTriangle({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
        return mb;
    }
};

struct Framework : ::testing::Test {
    eng::World world;

    // Adds components while the world is loading, so the model wakes once all are in.
    template <class Model, class Fn>
    eng::Node* MakeModel(Fn&& setup) {
        world.BeginLoad();
        eng::Node* n = world.CreateNode("model");
        // QorAddMeshComponent also supplies the MeshFilter that MeshOf relies on. A plain
        // AddComponent leaves the node without one, as the missing-holder test shows.
        Model* m = QorAddMeshComponent<Model>(n);
        // The callback gets the node as well as the model so that it can add modifiers. The order
        // it adds them in is the order they run in.
        setup(n, m);
        world.EndLoad();
        return n;
    }
    // Dereferences without a check, so use it only on a node that has both a filter and a mesh.
    static eng::Mesh& MeshOf(eng::Node* n) {
        return *n->GetComponent<eng::MeshFilter>()->sharedMesh();
    }
};

}  // namespace

// Six faces with four corners of their own give 24 vertices, and two triangles a face give 36
// indices. Faces do not share corners, which is what lets a corner carry its own face's normal.
TEST_F(Framework, ModelBuildsItsNodesMeshAtCreation) {
    eng::Node* n = MakeModel<QorCubeModel>([](eng::Node*, QorCubeModel* c) {
        c->Size = {2, 1, 1};
        c->UVNumTiles = {1, 1};
    });
    eng::MeshFilter* filter = n->GetComponent<eng::MeshFilter>();
    EXPECT_TRUE(filter->OwnsMesh());
    eng::Mesh& mesh = MeshOf(n);
    EXPECT_EQ(mesh.vertices.size(), 24u);
    EXPECT_EQ(mesh.triangles.size(), 36u);
    EXPECT_EQ(mesh.uv.size(), 24u);
    EXPECT_TRUE(mesh.Valid());
    EXPECT_TRUE(Near(mesh.GetBounds().Size(), {2, 1, 1}));
    ASSERT_EQ(mesh.normals.size(), 24u);
    EXPECT_TRUE(Near(mesh.normals[0], {0, -1, 0}));  // flat: the bottom face's own normal
    // Vertex 23 is the last corner of the sixth face, which looks along +x.
    EXPECT_TRUE(Near(mesh.normals[23], {1, 0, 0}));

    // Fields changed later have no effect until the mesh is built again.
    auto* cube = n->GetComponent<QorCubeModel>();
    cube->FilletRadius = 0.2f;
    EXPECT_EQ(MeshOf(n).vertices.size(), 24u);
    cube->BuildMeshInEditor();
    // A rounded box with a subdivision of 1 has 96 vertices. It carries no texture coordinates,
    // even though UVNumTiles is still {1, 1}.
    EXPECT_EQ(MeshOf(n).vertices.size(), 96u);
    EXPECT_TRUE(MeshOf(n).uv.empty());
}

// Instantiate must not leave two nodes on one mesh. The clone's model makes its own, and removing
// that model clears the clone's filter without touching the source.
TEST_F(Framework, ClonesGetTheirOwnMeshAndDestroyingTheModelDropsIt) {
    eng::Node* n = MakeModel<QorConeModel>([](eng::Node*, QorConeModel*) {});
    eng::Node* copy = world.Instantiate(n);
    auto original = n->GetComponent<eng::MeshFilter>()->sharedMesh();
    auto cloned = copy->GetComponent<eng::MeshFilter>()->sharedMesh();
    ASSERT_TRUE(cloned);
    EXPECT_NE(original, cloned);
    // Eight base corners plus three vertices for each of the eight side triangles: 8 + 24 = 32.
    EXPECT_EQ(cloned->vertices.size(), 32u);

    world.DestroyImmediate(copy->GetComponent<QorConeModel>());
    EXPECT_FALSE(copy->GetComponent<eng::MeshFilter>()->sharedMesh());
    EXPECT_EQ(n->GetComponent<eng::MeshFilter>()->sharedMesh(), original);
}

// An editor build writes into the mesh the filter currently shares instead of replacing it, so
// another node that shows the same mesh changes too.
TEST_F(Framework, EditorBuildFillsTheSharedMesh) {
    eng::Node* a = MakeModel<QorConeModel>([](eng::Node*, QorConeModel*) {});
    auto shared = std::make_shared<eng::Mesh>();
    // Swaps the mesh built at load for an empty one, which node b will hold as well. The 32
    // vertices found later must therefore come from the editor build.
    a->GetComponent<eng::MeshFilter>()->SetSharedMesh(shared);
    eng::Node* b = world.CreateNode("other");
    b->AddComponent<eng::MeshFilter>()->SetSharedMesh(shared);
    a->GetComponent<QorConeModel>()->BuildMeshInEditor();
    EXPECT_EQ(shared->vertices.size(), 32u);
    EXPECT_EQ(b->GetComponent<eng::MeshFilter>()->sharedMesh()->vertices.size(), 32u);

    // With no mesh at all the editor build makes one for the node.
    a->GetComponent<eng::MeshFilter>()->SetSharedMesh(nullptr);
    a->GetComponent<QorConeModel>()->BuildMeshInEditor();
    EXPECT_EQ(MeshOf(a).vertices.size(), 32u);
    // The detached mesh is still held here and by node b, and keeps its contents.
    EXPECT_EQ(shared->vertices.size(), 32u);
}

// Texture coordinates are all or nothing: the six vertices are kept, and the incomplete list is
// dropped whole.
TEST_F(Framework, PartialTextureCoordinatesAreDropped) {
    eng::Node* n = MakeModel<PartialUvModel>([](eng::Node*, PartialUvModel*) {});
    EXPECT_EQ(MeshOf(n).vertices.size(), 6u);
    EXPECT_TRUE(MeshOf(n).uv.empty());
}

// The model comes without a filter here. The modifier still runs once, and the gap shows up when
// the finished mesh has nowhere to go, as a single error line.
TEST_F(Framework, MissingMeshHolderIsReportedAfterTheModifiersRan) {
    int calls = 0;
    // Has to exist before EndLoad, because the build that logs the error happens in there.
    LogCapture log;
    world.BeginLoad();
    eng::Node* n = world.CreateNode("bare");
    n->AddComponent<QorCubeModel>();
    n->AddComponent<CountingModifier>(&calls);
    world.EndLoad();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, eng::LogLevel::Error);
    EXPECT_NE(log.lines[0].text.find("MeshFilter not found"), std::string::npos);
    EXPECT_FALSE(n->GetComponent<eng::MeshFilter>());
}

// Copies are spread evenly about the origin. Three unit cubes at a spacing of 2 sit at x = -2, 0
// and 2, and the half width of 0.5 makes the row run from -2.5 to 2.5.
TEST_F(Framework, ArrayModifierCentresItsCopies) {
    eng::Node* n = MakeModel<QorCubeModel>([](eng::Node* node, QorCubeModel*) {
        auto* a = node->AddComponent<QorArrayModifier>();
        a->InstancesX = 3;
        a->Distance = {2, 1, 1};
    });
    eng::Mesh& mesh = MeshOf(n);
    ASSERT_EQ(mesh.vertices.size(), 72u);
    EXPECT_TRUE(Near(mesh.GetBounds().Min(), {-2.5f, -0.5f, -0.5f}));
    EXPECT_TRUE(Near(mesh.GetBounds().Max(), {2.5f, 0.5f, 0.5f}));
    // Vertices stay grouped by copy, 24 at a time, so the mean of a group is that cube's centre.
    for (int copy = 0; copy < 3; ++copy) {
        glm::vec3 c(0);
        for (int i = 0; i < 24; ++i) c += mesh.vertices[copy * 24 + i];
        EXPECT_TRUE(Near(c / 24.0f, {-2.0f + 2.0f * copy, 0, 0})) << copy;
    }
    EXPECT_TRUE(mesh.Valid());

    QorArrayModifier grid;
    grid.InstancesX = 2;
    grid.InstancesY = 3;
    grid.InstancesZ = 4;
    QorMeshBuilder one;
    one.AddCube({0, 0, 0}, {1, 1, 1}, {0, 0});
    QorMeshBuilder many = grid.Modify(one);
    // 2 * 3 * 4 = 24 copies of a cube with 24 vertices.
    EXPECT_EQ(many._vertices.size(), 24u * 24);
    glm::vec3 sum(0);
    for (auto& v : many._vertices) sum += v;
    // Summing 576 floats gathers rounding error, which the wider tolerance of 1e-4 absorbs.
    EXPECT_TRUE(Near(sum / float(many._vertices.size()), {0, 0, 0}, 1e-4f));
    // Signed volumes add up, so 24 unit cubes give 24 wherever they stand, provided copying keeps
    // their winding.
    EXPECT_NEAR(meshtest::SignedVolume(many._vertices, many._indices), 24.0, 1e-3);

    // At its defaults the modifier makes a single copy, which centring leaves in place, so the
    // builder comes back exactly equal.
    QorArrayModifier ones;
    QorMeshBuilder same = ones.Modify(one);
    EXPECT_EQ(same._vertices, one._vertices);
    EXPECT_EQ(same._indices, one._indices);
}

// x and z are scaled by a factor that falls off as a parabola from mid-height to the edge of the
// zone, while y is kept. With the default fields the factor is 1 + (1 - (y / 0.5)^2): 2 at y = 0,
// 1.75 at y = 0.25 and 1 at y = 0.5.
TEST(BulgeModifier, ParabolicSwelling) {
    QorBulgeModifier bulge;
    QorMeshBuilder mb;
    mb._vertices = {{1, 0, 1}, {1, 0.5f, 1}, {1, 0.25f, 1}, {1, -0.25f, -2}, {3, 0.7f, 1}};
    QorMeshBuilder out = bulge.Modify(mb);
    EXPECT_TRUE(Near(out._vertices[0], {2, 0, 2}));
    EXPECT_EQ(out._vertices[1], glm::vec3(1, 0.5f, 1));
    EXPECT_TRUE(Near(out._vertices[2], {1.75f, 0.25f, 1.75f}));
    // The factor depends on the distance from mid-height, so y = -0.25 also gives 1.75 and takes z
    // from -2 to -3.5.
    EXPECT_TRUE(Near(out._vertices[3], {1.75f, -0.25f, -3.5f}));
    // y = 0.7 is outside the zone, so the vertex stays as it was. The bare formula would give 1 +
    // 1 - 1.96 = 0.04 and pull it almost onto the axis.
    EXPECT_EQ(out._vertices[4], glm::vec3(3, 0.7f, 1));
    bulge.Strength = 0;
    EXPECT_EQ(bulge.Modify(mb)._vertices, mb._vertices);
    bulge.Strength = -5;  // negative strength pinches
    EXPECT_TRUE(Near(bulge.Modify(mb)._vertices[0], {0.5f, 0, 0.5f}));
}

TEST_F(Framework, ModifiersRunInComponentOrder) {
    // Both builds use the same modifiers with the same fields; the order of the AddComponent calls
    // is all that differs.
    auto build = [&](bool arrayFirst) {
        eng::Node* n = MakeModel<QorCubeModel>([&](eng::Node* node, QorCubeModel*) {
            auto addArray = [&] {
                auto* a = node->AddComponent<QorArrayModifier>();
                a->InstancesX = 3;
                a->Distance = {2, 1, 1};
            };
            if (arrayFirst) addArray();
            node->AddComponent<QorBulgeModifier>()->Height = 2;
            if (!arrayFirst) addArray();
        });
        return MeshOf(n).GetBounds();
    };
    // Array then bulge swells the whole row; bulge then array repeats one swollen cube.
    // Corners at y = +-0.5 in a zone of half-height 1 grow by 1 + 0.75.
    eng::Bounds whole = build(true), each = build(false);
    // Bulging last scales the row's outer edge from 2.5 to 4.375. Arraying last moves a swollen
    // half width of 0.875 out by 2, to 2.875.
    EXPECT_NEAR(whole.Max().x, 2.5f * 1.75f, 1e-4f);
    EXPECT_NEAR(each.Max().x, 2 + 0.5f * 1.75f, 1e-4f);
    // The array adds nothing along z, so both orders end at 0.5 * 1.75 = 0.875.
    EXPECT_NEAR(whole.Max().z, 0.5f * 1.75f, 1e-4f);
    EXPECT_NEAR(each.Max().z, 0.5f * 1.75f, 1e-4f);
}

// Each directed vertex places one copy of the mesh: the model's +y is turned to the vertex's
// direction, and the copy is then moved to its position.
TEST_F(Framework, CopyModifierPlacesTurnedCopies) {
    eng::Node* n = MakeModel<QorConeModel>([](eng::Node* node, QorConeModel*) {
        auto* provider = node->AddComponent<QorVerticesProvider>();
        provider->SetStoredDirectedVertexes({QorDirectedVertex({0, 0, 5}, {0, 0, 1})});
        node->AddComponent<QorCopyModifier>()->VerticesProvider = eng::RefOf(provider);
    });
    eng::Mesh& mesh = MeshOf(n);
    ASSERT_EQ(mesh.vertices.size(), 32u);
    EXPECT_TRUE(Near(mesh.vertices[9], {0, 0, 6}));  // the tip (0, 1, 0) now points along +z
    // The base polygon lay in the plane y = 0, so after the turn it lies in the plane z = 5.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(mesh.vertices[i].z, 5, 1e-5f);

    QorCopyModifier copy;
    QorMeshBuilder cone = QorConeModel().CreateMeshBuilder();
    EXPECT_EQ(copy.Modify(cone)._vertices, cone._vertices);  // no provider: unchanged

    eng::Node* p = world.CreateNode("points");
    auto* provider = p->AddComponent<QorVerticesProvider>();
    // The provider may sit on any node; here it serves a modifier that has no node of its own.
    copy.VerticesProvider = eng::RefOf(provider);
    EXPECT_TRUE(copy.Modify(cone)._vertices.empty());  // empty list: empty mesh
    // The awkward directions: straight down, where up and the target are opposite and do not
    // determine a turning axis; sideways; and a zero vector, which cannot be normalised.
    provider->SetStoredDirectedVertexes({QorDirectedVertex({1, 0, 0}, {0, -1, 0}),
                                         QorDirectedVertex({-1, 0, 0}, {1, 0, 0}),
                                         QorDirectedVertex({0, 3, 0}, {0, 0, 0})});
    QorMeshBuilder three = copy.Modify(cone);
    // Copies come out in list order with 32 vertices each, so 32 + 9 is the second copy's tip and
    // 64 + 9 the third's.
    ASSERT_EQ(three._vertices.size(), 96u);
    EXPECT_TRUE(Near(three._vertices[9], {1, -1, 0}));      // turned upside down
    EXPECT_TRUE(Near(three._vertices[32 + 9], {0, 0, 0}));  // up turned to +x, moved to -x
    EXPECT_TRUE(Near(three._vertices[64 + 9], {0, 4, 0}));  // zero direction: not turned
    // A turn that mirrored a cone would make its volume negative and pull the sum down.
    EXPECT_GT(meshtest::SignedVolume(three._vertices, three._indices), 0);
}

namespace {

// Makes nodes whose mesh is posed from stored frames. Each Make call adds a further node to the
// same world, starting from the same original mesh.
struct PointCache : ::testing::Test {
    eng::World world;
    std::shared_ptr<eng::Mesh> original = std::make_shared<eng::Mesh>();

    PointCache() {
        original->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        original->triangles = {0, 1, 2};
    }
    // Frames at 0, 5 and 10; in frame t, position k is (t, k, 0). Vertices map in reverse.
    QorPointCacheModifier* Make(float time, bool withOriginal = true) {
        // The fields must be filled before EndLoad, because the modifier makes its mesh and shows
        // its first pose as it wakes.
        world.BeginLoad();
        eng::Node* n = world.CreateNode("cache");
        auto* pc = QorAddMeshComponent<QorPointCacheModifier>(n);
        if (withOriginal) pc->OriginalMesh = original;
        pc->StartTime = 0;
        pc->EndTime = 10;
        // Vertex v takes position VertexMap[v] of the frame, so in frame t vertex 0 goes to (t, 2,
        // 0) and vertex 2 to (t, 0, 0).
        pc->Cache.VertexMap = {2, 1, 0};
        for (float t : {0.0f, 5.0f, 10.0f})
            pc->Cache.Frames.push_back({t, {{t, 0, 0}, {t, 1, 0}, {t, 2, 0}}});
        pc->Time = time;
        world.EndLoad();
        return pc;
    }
    // Returns a bare pointer that the filter's shared mesh owns. It is null when no mesh was made.
    static eng::Mesh* MeshOf(QorPointCacheModifier* pc) {
        return pc->node()->GetComponent<eng::MeshFilter>()->sharedMesh().get();
    }
};

}  // namespace

TEST_F(PointCache, TimeWrapsIntoTheRangeAndPicksTheNextFrame) {
    struct Case {
        // frame is the expected x of the vertices. A time of 20 wraps to 0 and shows frame 0,
        // while 5 falls exactly on a frame and shows that one.
        float time, frame;
    } cases[] = {{3, 5}, {7, 10}, {13, 5}, {-7, 5}, {5, 5}, {20, 0}, {0.5f, 5}, {-0.5f, 10}};
    for (auto& k : cases) {
        LogCapture log;
        QorPointCacheModifier* pc = Make(k.time);
        eng::Mesh* mesh = MeshOf(pc);
        ASSERT_TRUE(mesh) << k.time;
        EXPECT_NE(mesh, original.get());
        EXPECT_EQ(mesh->vertices[0], glm::vec3(k.frame, 2, 0)) << k.time;
        EXPECT_EQ(mesh->vertices[2], glm::vec3(k.frame, 0, 0)) << k.time;
        // The time is remembered as given, not wrapped: 13 is stored as 13.
        EXPECT_EQ(pc->_lastUpdatedTime, k.time);
        EXPECT_EQ(mesh->normals.size(), 3u);
        EXPECT_TRUE(log.lines.empty());
    }
    EXPECT_EQ(original->vertices[0], glm::vec3(0, 0, 0));  // the original stays untouched
}

// An update is skipped while Time equals _lastUpdatedTime.
TEST_F(PointCache, UnchangedTimeCostsNothing) {
    QorPointCacheModifier* pc = Make(0);
    eng::Mesh* mesh = MeshOf(pc);
    // The original pose is showing here, not frame 0, which would have put vertex 0 at (0, 2, 0).
    EXPECT_EQ(mesh->vertices, original->vertices);  // Time 0 counts as already shown
    pc->Time = 3;
    pc->UpdateMesh();
    // Plants a value that no frame holds. If it survives the next call, that call wrote nothing.
    mesh->vertices[1] = {9, 9, 9};
    pc->UpdateMesh();
    EXPECT_EQ(mesh->vertices[1], glm::vec3(9, 9, 9));
    pc->Time = 7;
    pc->UpdateMesh();
    EXPECT_EQ(mesh->vertices[1], glm::vec3(10, 1, 0));
}

TEST_F(PointCache, Errors) {
    {
        // The log is opened before Make because this error is raised while the component wakes.
        // The later blocks open it after Make, to catch what UpdateMesh logs.
        LogCapture log;
        QorPointCacheModifier* pc = Make(3, false);
        EXPECT_FALSE(MeshOf(pc));
        EXPECT_TRUE(log.Has(eng::LogLevel::Error, "Must provide an original mesh"));
    }
    {
        QorPointCacheModifier* pc = Make(3);
        pc->Cache.Frames.pop_back();  // no frame at or after 7
        pc->Time = 7;
        LogCapture log;
        pc->UpdateMesh();
        EXPECT_TRUE(log.Has(eng::LogLevel::Error, "Failed to update mesh."));
        // A failed update does not record its time, so the next call tries again instead of taking
        // 7 as shown.
        EXPECT_EQ(pc->_lastUpdatedTime, 3);
        EXPECT_EQ(MeshOf(pc)->vertices[0], glm::vec3(5, 2, 0));  // keeps its pose
    }
    {
        QorPointCacheModifier* pc = Make(3);
        // A range of no length leaves nothing to wrap Time into, so the update fails like one
        // without a matching frame.
        pc->EndTime = pc->StartTime;  // empty range
        pc->Time = 4;
        LogCapture log;
        pc->UpdateMesh();
        EXPECT_TRUE(log.Has(eng::LogLevel::Error, "Failed to update mesh."));
    }
    {
        QorPointCacheModifier* pc = Make(3);
        pc->Cache.VertexMap = {7, -1, 0};  // bad stored indices leave those vertices alone
        pc->Time = 7;
        pc->UpdateMesh();
        // Entry 7 is beyond the three stored positions, so vertex 0 keeps its pose from Time 3.
        // Vertex 2 has a good entry and moves on to frame 10.
        EXPECT_EQ(MeshOf(pc)->vertices[0], glm::vec3(5, 2, 0));
        EXPECT_EQ(MeshOf(pc)->vertices[2], glm::vec3(10, 0, 0));
    }
}
