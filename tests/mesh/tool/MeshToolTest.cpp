/*
 * Runs the mesh tool in process, with argument lists in and string streams out, and checks its
 * exit status, JSON summary, error text and OBJ files. RunTool wraps one run and parses the
 * summary; ReadObj reads a written file back so that its counts can be compared with that summary.
 * Status 2 stands for a bad command line and status 1 for a file that can't be read, understood or
 * written. The last test calls the field parser and the type lookup directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../MeshTestUtil.h"
#include "MeshAuthoring.h"
#include "MeshTool.h"

using nlohmann::json;

namespace {

// The summary stays null unless the run returned 0 and printed something.
struct Result {
    int status;
    std::string out, err;
    json summary;
};

Result RunTool(std::vector<std::string> args) {
    LogCapture quiet;
    std::ostringstream out, err;
    Result r;
    r.status = RunMeshTool(args, out, err);
    r.out = out.str();
    r.err = err.str();
    // With exceptions turned off, output that is not JSON, such as the help text, gives a
    // discarded value instead of throwing out of the helper.
    if (r.status == 0 && !r.out.empty()) r.summary = json::parse(r.out, nullptr, false);
    return r;
}

// Named for the process too: another build tree may run the same test at the same moment.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "zindle_mesh_" + std::to_string(::getpid()) + "_" + name;
}

// Reads an OBJ back: positions, faces (1-based, "i", "i/j", "i//k" or "i/j/k").
struct Obj {
    size_t v = 0, vt = 0, vn = 0;
    std::vector<std::array<long, 3>> faces;
    bool inRange = true;
};

// A file that can't be opened gives zero counts and inRange still true, so callers must compare
// the counts as well.
Obj ReadObj(const std::string& path) {
    Obj o;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        // The whole first word is compared, so a "vt" or "vn" line is not counted as a "v".
        ls >> tag;
        if (tag == "v") ++o.v;
        if (tag == "vt") ++o.vt;
        if (tag == "vn") ++o.vn;
        if (tag == "f") {
            std::array<long, 3> f{};
            std::string corner;
            int k = 0;
            while (ls >> corner) {
                // The position index ends at the first slash: "7//7" gives 7, and a plain "7" is
                // taken whole. Corners past the third are still counted but not stored, which
                // keeps the write inside the array and lets the check below reject the face.
                if (k < 3) f[k] = std::stol(corner.substr(0, corner.find('/')));
                ++k;
            }
            if (k != 3) o.inRange = false;
            o.faces.push_back(f);
        }
    }
    // Indices are checked once the whole file is read, because only then is the vertex count
    // final.
    for (auto& f : o.faces)
        for (long i : f)
            if (i < 1 || i > long(o.v)) o.inRange = false;
    return o;
}

}  // namespace

TEST(MeshTool, BuildsModelsByTheirMenuPaths) {
    // Options belong to the component named last before them, so in the lathe case the first
    // --Subdivision is the lathe's and the second the curve's. A filleted cube with subdivision n
    // has 32 * n * n + 40 * n + 24 vertices: 96 for 1 and 232 for 2. Modifiers multiply the
    // counts: a 3 by 2 array makes 6 copies of 24 vertices, and Copy places one cone on each of
    // the 15 default rectangle vertices.
    struct Case {
        std::vector<std::string> args;
        size_t vertices, indices, uvs;
    } cases[] = {
        {{"Solvane/Models/Cube", "--FilletRadius", "0.2", "--FilletSubdivision", "1"}, 96, 132, 0},
        {{"Solvane/Models/Cube", "--FilletRadius", "0.2", "--FilletSubdivision", "2"}, 232, 324, 0},
        {{"Solvane/Models/Cube", "--Size", "1,2,3", "--UVNumTiles", "2,2"}, 24, 36, 24},
        {{"Solvane/Models/Crate"}, 288, 420, 0},
        {{"Solvane/Models/Cone"}, 32, 42, 0},
        {{"Solvane/Models/Cylinder", "--HasCaps", "false"}, 32, 48, 0},
        {{"Solvane/Models/Cube", "--modifier", "Solvane/Modifiers/Array", "--InstancesX", "3",
          "--InstancesZ", "2", "--modifier", "Solvane/Modifiers/Bulge"},
         24 * 6,
         36 * 6,
         0},
        {{"Solvane/Models/Lathe", "--Subdivision", "4", "--provider",
          "Solvane/Providers/Bezier Curve", "--Points", "1,0;1,1", "--Handles", "1,0.3;1,0.6",
          "--Subdivision", "0"},
         40,
         48,
         0},
        {{"Solvane/Models/Cone", "--modifier", "Solvane/Modifiers/Copy", "--provider",
          "Solvane/Providers/Rounded Rectangle"},
         32 * 15,
         42 * 15,
         0},
    };
    for (auto& k : cases) {
        Result r = RunTool(k.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.summary["vertices"], k.vertices) << r.out;
        EXPECT_EQ(r.summary["indices"], k.indices) << r.out;
        EXPECT_EQ(r.summary["uvs"], k.uvs) << r.out;
        // No case here needs a field rewritten, so the object must be present but empty.
        EXPECT_EQ(r.summary["clamped"], json::object());
    }
    Result cube = RunTool({"Solvane/Models/Cube", "--Size", "2,1,1"});
    EXPECT_EQ(cube.summary["bounds"]["min"], json::array({-1.0, -0.5, -0.5}));
    EXPECT_EQ(cube.summary["bounds"]["max"], json::array({1.0, 0.5, 0.5}));
    EXPECT_EQ(cube.summary["component"], "Solvane/Models/Cube");
}

TEST(MeshTool, ReportsTheFieldsTheBuildRewrote) {
    // Values the build can adjust are accepted and reported with what was used instead: radius 2
    // becomes 0.5 and subdivision 0 becomes 1. Only fields that changed are listed.
    Result r = RunTool({"Solvane/Models/Cube", "--FilletRadius", "2", "--FilletSubdivision", "0"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.summary["clamped"], (json{{"FilletRadius", 0.5}, {"FilletSubdivision", 1}}));
    r = RunTool({"Solvane/Models/Cylinder", "--RotationSegments", "2", "--HeightSegments", "-1"});
    EXPECT_EQ(r.summary["clamped"], (json{{"RotationSegments", 3}, {"HeightSegments", 1}}));
    EXPECT_EQ(r.summary["vertices"], 18);
}

TEST(MeshTool, UsageErrorsExitWithStatusTwo) {
    // Besides unknown names and malformed values, these cover options the chosen component lacks,
    // an option without its value, a modifier with no model, two models, a model given as a
    // modifier, and a list ending in a semicolon.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"Solvane/Models/Sphere"},
        {"Solvane/Models/Cube", "--Radius", "1"},
        {"Solvane/Models/Cube", "--Size", "1,1"},
        {"Solvane/Models/Cube", "--Size", "1,x,1"},
        {"Solvane/Models/Cube", "--FilletSubdivision", "1.5"},
        {"Solvane/Models/Cube", "--FilletRadius", "nan"},
        {"Solvane/Models/Cylinder", "--HasCaps", "yes"},
        {"Solvane/Models/Cube", "--FilletRadius"},
        {"--modifier", "Solvane/Modifiers/Array"},
        {"Solvane/Modifiers/Array"},
        {"Solvane/Models/Cube", "Solvane/Models/Cone"},
        {"Solvane/Models/Cube", "--modifier", "Solvane/Models/Cone"},
        {"Solvane/Models/Cube", "--cache", "x.json"},
        {"Solvane/Models/Lathe", "--provider", "Solvane/Providers/Bezier Curve", "--Points",
         "0,0;1,1;"},
    };
    for (auto& args : cases) {
        Result r = RunTool(args);
        // An empty argument list has no last element, so it gets a label of its own.
        EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(r.err.find("usage: zindle-mesh"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    // Asking for help is no error: it returns 0 and prints to standard output.
    Result help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Solvane/Modifiers/Bulge"), std::string::npos);
}

// Counts past their range, and counts whose product makes too large a mesh, are refused
// before anything is allocated, naming the option and its range.
TEST(MeshTool, CountsOutsideTheirRangeAreRefusedBeforeAnythingIsBuilt) {
    const std::string bezier = "Solvane/Providers/Bezier Curve";
    std::string manyPoints;
    // The loop includes 10000 itself, so it writes 10001 points, one more than allowed.
    for (int i = 0; i <= 10000; ++i) manyPoints += (i ? ";" : "") + std::to_string(i) + ",0";
    // The last four cases pass each option's own range and fail on the total. 4096 * 4096 is over
    // 16 million. A cube with subdivision 128 has 529432 vertices, so ten copies exceed 5 million.
    // An outline of about 38 units cut every 0.00001 needs some 3.8 million vertices. The 1000 by
    // 1000 outline has only about 400000, but each one carries a cube of 24.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"Solvane/Models/Cube", "--FilletSubdivision", "2000000000"},
         "--FilletSubdivision of Solvane/Models/Cube must be at most 128 (below 1 builds as 1), "
         "got 2000000000"},
        {{"Solvane/Models/Cone", "--Subdivision", "-1"},
         "--Subdivision of Solvane/Models/Cone must be from 0 to 4096, got -1"},
        {{"Solvane/Models/Cylinder", "--RotationSegments", "4097"},
         "--RotationSegments of Solvane/Models/Cylinder must be at most 4096"},
        {{"Solvane/Models/Cube", "--modifier", "Solvane/Modifiers/Array", "--InstancesY",
          "2147483647"},
         "--InstancesY of Solvane/Modifiers/Array must be at most 1000"},
        {{"Solvane/Models/Lathe", "--provider", bezier, "--Subdivision", "2147483647"},
         "--Subdivision of Solvane/Providers/Bezier Curve must be from 0 to 1024"},
        {{"Solvane/Models/Lathe", "--provider", bezier, "--Points", manyPoints},
         "--Points of Solvane/Providers/Bezier Curve lists at most 10000 points, got 10001"},
        // Each count in range, their product not.
        {{"Solvane/Models/Cylinder", "--RotationSegments", "4096", "--HeightSegments", "4096"},
         "the mesh would have more than 2000000 vertices"},
        {{"Solvane/Models/Cube", "--FilletSubdivision", "128", "--modifier",
          "Solvane/Modifiers/Array", "--InstancesX", "10"},
         "the mesh would have more than 2000000 vertices"},
        {{"Solvane/Models/Lathe", "--Subdivision", "4096", "--provider",
          "Solvane/Providers/Rounded Rectangle", "--Size", "10,10", "--SubdivisionUnitLength",
          "0.00001"},
         "the vertex provider would make more than 2000000 vertices"},
        {{"Solvane/Models/Cube", "--modifier", "Solvane/Modifiers/Copy", "--provider",
          "Solvane/Providers/Rounded Rectangle", "--Size", "1000,1000", "--SubdivisionUnitLength",
          "0.01"},
         "the mesh would have more than 2000000 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        Result r = RunTool(c.args);
        EXPECT_EQ(r.status, 2);
        // rfind from position 0 is a starts-with test, so the message must come first, and a case
        // may leave off its tail.
        EXPECT_EQ(r.err.rfind(std::string("zindle-mesh: ") + c.says, 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // The ends of the ranges build, and the help tells the ranges.
    Result top =
        RunTool({"Solvane/Models/Cube", "--FilletRadius", "0.1", "--FilletSubdivision", "128"});
    EXPECT_EQ(top.status, 0) << top.err;
    // 524288 + 5120 + 24 = 529432, the same formula as for the small fillets and well below the
    // vertex limit.
    EXPECT_EQ(top.summary["vertices"], 32 * 128 * 128 + 40 * 128 + 24);
    Result help = RunTool({"--help"});
    EXPECT_NE(help.out.find("--FilletSubdivision integer, at most 128 (below 1 builds as 1)"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("--InstancesZ integer, at most 1000"), std::string::npos);
    EXPECT_NE(help.out.find("A mesh has at most 2000000 vertices"), std::string::npos);
}

TEST(MeshTool, WritesObjFilesOtherToolsCanRead) {
    const std::vector<std::vector<std::string>> cases = {
        {"Solvane/Models/Cube", "--FilletRadius", "0.2", "--FilletSubdivision", "3"},
        {"Solvane/Models/Cube", "--UVNumTiles", "1,1"},
        {"Solvane/Models/Crate"},
        {"Solvane/Models/Lathe", "--provider", "Solvane/Providers/Bezier Curve"},
    };
    // Taken by value because the output option is appended to each list.
    for (auto args : cases) {
        const std::string path = TempPath("out.obj");
        // Removes any earlier output, so a run that wrote nothing can't pass on an old file.
        std::remove(path.c_str());
        args.push_back("--obj");
        args.push_back(path);
        Result r = RunTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        Obj o = ReadObj(path);
        EXPECT_EQ(o.v, size_t(r.summary["vertices"]));
        // One normal per vertex is expected in every case, while texture coordinates appear only
        // where the summary counts them.
        EXPECT_EQ(o.vn, o.v);
        EXPECT_EQ(o.vt, size_t(r.summary["uvs"]));
        EXPECT_EQ(o.faces.size() * 3, size_t(r.summary["indices"]));
        EXPECT_TRUE(o.inRange) << args[0];
    }
    // The command line is well formed and only the write fails, hence 1 rather than 2.
    Result bad = RunTool({"Solvane/Models/Cube", "--obj", "/nonexistent-dir/x.obj"});
    EXPECT_EQ(bad.status, 1);
}

TEST(MeshTool, PosesFromAPointCacheFile) {
    const std::string path = TempPath("cache.json");
    {
        // The inner scope closes the stream, so the file is complete on disk before the tool opens
        // it.
        std::ofstream f(path);
        f << R"({"VertexMap": [2, 1, 0],
                 "Frames": [{"Time": 0, "Positions": [[0,0,0],[0,1,0],[0,2,0]]},
                            {"Time": 5, "Positions": [[5,0,0],[5,1,0],[5,2,0]]}],
                 "OriginalMesh": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2]}})";
    }
    Result r = RunTool({"Solvane/Point Cache Modifier", "--EndTime", "10", "--Time", "13",
                        "--cache", path, "--full"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Vertex 0 maps to entry 2 of the frame at time 5, which is (5, 2, 0). --full adds the mesh
    // itself to the summary.
    EXPECT_EQ(r.summary["mesh"]["vertices"][0], json::array({5.0, 2.0, 0.0}));
    EXPECT_EQ(r.summary["bounds"]["max"], json::array({5.0, 2.0, 0.0}));

    // A model's own mesh can be posed too: the map covers its first three vertices.
    r = RunTool({"Solvane/Models/Cube", "Solvane/Point Cache Modifier", "--Time", "2", "--EndTime",
                 "10", "--cache", path});
    ASSERT_EQ(r.status, 0);
    // Time 2 lies between the frames at 0 and 5, yet x is the later frame's 5; a blend would give
    // 2. The z of 0.5 comes from the cube's 21 vertices that the map leaves in place.
    EXPECT_EQ(r.summary["bounds"]["max"], json::array({5.0, 2.0, 0.5}));

    struct Bad {
        // In order: cut-off JSON, a top level that is no object, text as a map entry, a position
        // with two numbers, and a triangle index past the only vertex.
        std::string text;
    } bad[] = {{"{\"VertexMap\": [1,"},
               {"[]"},
               {R"({"VertexMap": ["a"], "Frames": []})"},
               {R"({"VertexMap": [0], "Frames": [{"Time": 0, "Positions": [[1,2]]}]})"},
               {R"({"VertexMap": [0], "Frames": [], "OriginalMesh": {"vertices": [[0,0,0]],
                   "indices": [0, 1, 5]}})"}};
    for (auto& b : bad) {
        // The temporary stream truncates the file and closes at the end of the statement, before
        // the tool runs.
        std::ofstream(path) << b.text;
        Result e = RunTool({"Solvane/Point Cache Modifier", "--cache", path});
        EXPECT_EQ(e.status, 1) << b.text;
        EXPECT_NE(e.err.find(path), std::string::npos);
    }
    EXPECT_EQ(RunTool({"Solvane/Point Cache Modifier", "--cache", TempPath("missing.json")}).status,
              1);
}

// The build's own messages reach standard error once per run, though creating the model
// builds it before "Build Mesh" does.
TEST(MeshTool, PartMessagesAreEchoedOnce) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"Solvane/Models/Cube", "--FilletRadius", "0.2", "--UVNumTiles", "2,2"},
         "UVs are not supported for fillet cubes"},
        {{"Solvane/Point Cache Modifier", "--Time", "1"}, "Must provide an original mesh"},
    };
    // Echo is a process-wide setting, so it is put back at the end. The checks in between are
    // EXPECTs, which don't return early and skip that.
    const bool echo = eng::Log::Echo();
    eng::Log::SetEcho(true);
    for (auto& c : cases) {
        std::ostringstream out, err;
        ::testing::internal::CaptureStderr();
        // Called directly, since RunTool would hold a LogCapture during the run.
        RunMeshTool(c.args, out, err);
        const std::string echoed = ::testing::internal::GetCapturedStderr();
        size_t count = 0;
        for (size_t at = echoed.find(c.message); at != std::string::npos;
             at = echoed.find(c.message, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << c.message << "\n" << echoed;
    }
    eng::Log::SetEcho(echo);
}

TEST(MeshAuthoring, ParsesFieldText) {
    using K = mesh_authoring::FieldKind;
    // The pointer passed to ParseValue must match the kind: a float for Float, an int for Int, and
    // so on.
    float f = 0;
    EXPECT_TRUE(mesh_authoring::ParseValue(K::Float, "-0.25", &f));
    EXPECT_EQ(f, -0.25f);
    EXPECT_TRUE(mesh_authoring::ParseValue(K::Float, "+1e-3", &f));
    // The whole text must be a finite number; a valid start such as "1.5" is not enough.
    EXPECT_FALSE(mesh_authoring::ParseValue(K::Float, "1.5x", &f));
    EXPECT_FALSE(mesh_authoring::ParseValue(K::Float, "inf", &f));
    int i = 0;
    EXPECT_TRUE(mesh_authoring::ParseValue(K::Int, "-3", &i));
    EXPECT_EQ(i, -3);
    // Too large for a 32-bit int, so it is refused rather than wrapped or cut down.
    EXPECT_FALSE(mesh_authoring::ParseValue(K::Int, "99999999999", &i));
    glm::vec3 v;
    // Spaces around the commas are allowed, but the number of components must be exact and none
    // may be empty.
    EXPECT_TRUE(mesh_authoring::ParseValue(K::Vec3, "1, 2 ,3", &v));
    EXPECT_EQ(v, glm::vec3(1, 2, 3));
    EXPECT_FALSE(mesh_authoring::ParseValue(K::Vec3, "1,2,3,4", &v));
    EXPECT_FALSE(mesh_authoring::ParseValue(K::Vec3, "1,,3", &v));
    std::vector<glm::vec2> list;
    EXPECT_TRUE(mesh_authoring::ParseValue(K::Vec2List, "0,0;1,2", &list));
    EXPECT_EQ(list, (std::vector<glm::vec2>{{0, 0}, {1, 2}}));
    // Empty text is a valid empty list and must replace the two entries parsed before it.
    EXPECT_TRUE(mesh_authoring::ParseValue(K::Vec2List, "", &list));
    EXPECT_TRUE(list.empty());
    // Every registered field reads back what it was given.
    for (auto& t : mesh_authoring::Types()) EXPECT_EQ(mesh_authoring::FindType(t.menuPath), &t);
}
