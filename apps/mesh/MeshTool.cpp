/*
 * Turns a command line into a built mesh, a JSON summary and, if wanted, an OBJ file. The
 * arguments first become a Request, a list of component types with their field texts, and each
 * value is checked before a world exists. The components then go onto one node while loading is
 * held open, providers first, so that links can be set and the size estimated before anything
 * wakes. Closing the load builds the mesh; a point cache follows in a second load and poses the
 * result. The exit code is 2 for a refused command line, 1 for file trouble and 0 otherwise.
 */
#include "MeshTool.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "MeshAuthoring.h"
#include "MeshLimits.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "mesh/QorBezierCurve.h"
#include "mesh/QorCopyModifier.h"
#include "mesh/QorMeshComponents.h"
#include "mesh/QorPointCacheModifier.h"
#include "mesh/QorProceduralModel.h"
#include "mesh/QorRotatingVerticesModel.h"

using mesh_authoring::ComponentType;
using mesh_authoring::Role;
using nlohmann::json;

namespace {

// Carries a refusal from wherever it is found to RunMeshTool, which adds the program's name and
// the usage text and returns 2. It does not derive from std::exception, so a handler for that type
// does not catch it.
struct UsageError {
    std::string text;
};

// One component named on the command line. `type` points into the constant table of
// mesh_authoring::Types(), so sections can be copied freely.
struct Section {
    const ComponentType* type;
    // Kept as text because no component exists yet to hold the value. A field given twice is
    // stored twice and applied in order, so the last one wins.
    std::vector<std::pair<std::string, std::string>> values;  // field, text
};

// Sections stay in command-line order. RunMeshTool keeps pointers to them and to their class
// names' table entries, so the list must not change once parsing is done.
struct Request {
    std::vector<Section> sections;  // model or point cache first
    std::optional<std::string> objPath;
    std::optional<std::string> cachePath;
    bool applyRoundedRectangle = false;
    bool full = false;
};

// Gives, for instance, "cannot read 'abc' for --Subdivision (expected integer)".
std::string ValueError(const std::string& name, const std::string& text,
                       mesh_authoring::FieldKind kind) {
    return "cannot read '" + text + "' for --" + name + " (expected " +
           mesh_authoring::KindHint(kind) + ")";
}

// Parses into scratch storage of the field's type, so bad values are refused up front.
bool Readable(mesh_authoring::FieldKind kind, const std::string& text) {
    using K = mesh_authoring::FieldKind;
    // One variable for each kind, since ParseValue writes through an untyped pointer and trusts
    // the kind. The list is the fallback of the chain below, so a new kind needs its own variable
    // and its own branch.
    float f;
    int i;
    bool b;
    glm::vec2 v2;
    glm::vec3 v3;
    std::vector<glm::vec2> list;
    void* target = kind == K::Float  ? static_cast<void*>(&f)
                   : kind == K::Int  ? static_cast<void*>(&i)
                   : kind == K::Bool ? static_cast<void*>(&b)
                   : kind == K::Vec2 ? static_cast<void*>(&v2)
                   : kind == K::Vec3 ? static_cast<void*>(&v3)
                                     : static_cast<void*>(&list);
    return mesh_authoring::ParseValue(kind, text, target);
}

// Refuses a count outside its range, and a list of curve points past its ceiling, before
// anything is built.
void CheckBounds(const ComponentType& type, const std::string& name, const std::string& text,
                 mesh_authoring::FieldKind kind) {
    using K = mesh_authoring::FieldKind;
    if (kind == K::Int) {
        const mesh_limits::CountRange* range = mesh_limits::RangeOf(type.className, name);
        int v = 0;
        // The result can be ignored because the caller has already passed the same text through
        // Readable.
        mesh_authoring::ParseValue(kind, text, &v);
        // Too high is refused in any case, too low only when the model does not correct it. For a
        // cube's FilletSubdivision of 1 to 128, 129 is refused while 0 goes through and builds as
        // 1.
        if (range && (v > range->hi || (v < range->lo && !range->below)))
            throw UsageError{"--" + name + " of " + type.menuPath + " must be " +
                             mesh_limits::Describe(*range) + ", got " + text};
    } else if (kind == K::Vec2List) {
        std::vector<glm::vec2> list;
        mesh_authoring::ParseValue(kind, text, &list);
        // Twice as many handles as points, because a closed curve has two for every point.
        const int64_t most =
            name == "Handles" ? 2 * mesh_limits::kMaxCurvePoints : mesh_limits::kMaxCurvePoints;
        if (int64_t(list.size()) > most)
            throw UsageError{"--" + name + " of " + type.menuPath + " lists at most " +
                             std::to_string(most) + " points, got " + std::to_string(list.size())};
    }
}

// Reads the arguments in one pass in which position matters: a field option belongs to the
// component named last. "Solvane/Models/Cone --Subdivision 8 --obj out.obj" gives one section with
// one value, plus an output path. Rules about the list as a whole, such as a single provider, are
// checked after the loop.
Request ParseArgs(const std::vector<std::string>& args) {
    Request req;
    // `want` is the role that the option before the path calls for. A bare path passes none, and
    // the checks after the loop decide whether its role fits.
    auto startSection = [&](const std::string& path, std::optional<Role> want) {
        const ComponentType* t = mesh_authoring::FindType(path);
        if (!t) throw UsageError{"unknown component '" + path + "'"};
        if (want && t->role != *want) throw UsageError{"'" + path + "' cannot be used there"};
        req.sections.push_back({t, {}});
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index, so the value is not read again as an argument. The value is
        // taken as it stands, which lets "-1" or a text starting with dashes through.
        auto next = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        // The tool's own options are compared before the general "--" branch, so a component field
        // with one of these names could not be set.
        if (a == "--obj") {
            req.objPath = next();
        } else if (a == "--cache") {
            req.cachePath = next();
        } else if (a == "--apply-rounded-rectangle") {
            req.applyRoundedRectangle = true;
        } else if (a == "--full") {
            req.full = true;
        } else if (a == "--modifier") {
            if (req.sections.empty()) throw UsageError{"a model comes before its modifiers"};
            startSection(next(), Role::Modifier);
        } else if (a == "--provider") {
            if (req.sections.empty()) throw UsageError{"a model comes before its provider"};
            startSection(next(), Role::Provider);
        } else if (a.rfind("--", 0) == 0) {
            // Without a component there is no type whose fields could be searched.
            if (req.sections.empty()) throw UsageError{"unknown option " + a};
            const Section& s = req.sections.back();
            const std::string name = a.substr(2);
            // Dotted names work as they are, as in --RoundedRectangle.Radius.
            const auto* field = s.type->FindField(name);
            if (!field) throw UsageError{"unknown field " + a + " of " + s.type->menuPath};
            const std::string& value = next();
            // Has to come before CheckBounds, which parses again without looking at the outcome.
            if (!Readable(field->kind, value))
                throw UsageError{ValueError(name, value, field->kind)};
            CheckBounds(*s.type, name, value, field->kind);
            req.sections.back().values.emplace_back(name, value);
        } else {
            // A modifier or provider may also be named like this, without its option, as long as
            // it does not come first.
            startSection(a, std::nullopt);
        }
    }
    if (req.sections.empty()) throw UsageError{"no model given"};
    // The first section also names the output: its menu path goes into the summary and its class
    // name into the OBJ file.
    const Role first = req.sections[0].type->role;
    if (first != Role::Model && first != Role::PointCache)
        throw UsageError{"the first component must be a model or the point cache"};
    int providers = 0, caches = 0;
    for (size_t i = 0; i < req.sections.size(); ++i) {
        const Role r = req.sections[i].type->role;
        // Together with the rule above, this leaves index 0 as the only place for a model. A point
        // cache may stand there or later.
        if (i > 0 && r == Role::Model) throw UsageError{"only one model per mesh"};
        providers += r == Role::Provider;
        caches += r == Role::PointCache;
    }
    if (providers > 1) throw UsageError{"only one vertex provider per mesh"};
    if (caches > 1) throw UsageError{"only one point cache per mesh"};
    if (req.cachePath && caches == 0)
        throw UsageError{"--cache needs \"Solvane/Point Cache Modifier\""};
    // The option acts on a Bezier curve's own RoundedRectangle tool, so the separate rounded
    // rectangle provider does not satisfy it.
    if (req.applyRoundedRectangle) {
        bool bezier = false;
        for (auto& s : req.sections) bezier |= s.type->className == "QorBezierCurve";
        if (!bezier)
            throw UsageError{"--apply-rounded-rectangle needs \"Solvane/Providers/Bezier Curve\""};
    }
    return req;
}

// Sets the stored values on a live component. ParseArgs keeps only names that it found in the
// type, so the lookup cannot give null here. Call it before the load ends, so that the component
// wakes with its values in place.
void ApplyFields(const Section& s, eng::Component* c) {
    for (auto& [name, text] : s.values) {
        const auto* field = s.type->FindField(name);
        if (!mesh_authoring::ParseValue(field->kind, text, field->address(c)))
            throw UsageError{ValueError(name, text, field->kind)};
    }
}

// Takes all fields of the type, typed or not, keyed by name. Two snapshots of one component can
// then be compared field by field.
json Snapshot(const ComponentType& t, eng::Component* c) {
    json j = json::object();
    for (auto& f : t.fields) j[f.name] = mesh_authoring::FormatValue(f.kind, f.address(c));
    return j;
}

json Vec(const glm::vec3& v) {
    return json::array({v.x, v.y, v.z});
}

// Checks the shape before converting, so a bad entry gives this message and not one from the JSON
// library. The error does not know the file; LoadCache puts the path in front.
glm::vec3 ReadVec3(const json& j, const std::string& what) {
    if (!j.is_array() || j.size() != 3)
        throw std::invalid_argument(what + " must be an array of three numbers");
    for (auto& e : j)
        if (!e.is_number())
            throw std::invalid_argument(what + " must be an array of three numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Reads {"VertexMap": [...], "Frames": [{"Time": t, "Positions": [[x,y,z], ...]}, ...],
// "OriginalMesh": {"vertices": [[x,y,z], ...], "indices": [...]}} (OriginalMesh optional).
struct CacheFile {
    QorPointCacheModifier::PointCache Cache;
    std::shared_ptr<eng::Mesh> OriginalMesh;
};

// Reads the whole file or throws std::runtime_error with the path in its message; a half-read
// cache is never returned. Without an OriginalMesh in the file that pointer stays null.
CacheFile LoadCache(const std::string& path) {
    CacheFile pc;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    // With `false` the parser returns a discarded value on bad input instead of throwing, so the
    // message can name the file.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(path + ": not valid JSON");
    if (!j.is_object()) throw std::runtime_error(path + ": not a JSON object");
    // Always throws. The lines after each call rely on that and go on as if the check had passed.
    auto fail = [&](const std::string& m) { throw std::runtime_error(path + ": " + m); };
    try {
        // `contains` has to come first: on an object that is not const, operator[] would add the
        // missing key as null.
        if (!j.contains("VertexMap") || !j["VertexMap"].is_array()) fail("VertexMap missing");
        for (auto& e : j["VertexMap"]) {
            // A number written with a fraction, even 1.0, is not an integer to the library and is
            // refused.
            if (!e.is_number_integer()) fail("VertexMap holds integers");
            pc.Cache.VertexMap.push_back(e.get<int>());
        }
        if (!j.contains("Frames") || !j["Frames"].is_array()) fail("Frames missing");
        for (auto& f : j["Frames"]) {
            if (!f.is_object() || !f.contains("Time") || !f["Time"].is_number() ||
                !f.contains("Positions") || !f["Positions"].is_array())
                fail("each frame needs Time and Positions");
            QorPointCacheModifier::Frame frame;
            frame.Time = f["Time"].get<float>();
            for (auto& p : f["Positions"]) frame.Positions.push_back(ReadVec3(p, "a position"));
            pc.Cache.Frames.push_back(std::move(frame));
        }
        if (j.contains("OriginalMesh")) {
            const json& m = j["OriginalMesh"];
            if (!m.is_object() || !m.contains("vertices") || !m["vertices"].is_array())
                fail("OriginalMesh needs vertices");
            auto mesh = std::make_shared<eng::Mesh>();
            for (auto& v : m["vertices"]) mesh->vertices.push_back(ReadVec3(v, "a vertex"));
            if (m.contains("indices")) {
                if (!m["indices"].is_array()) fail("OriginalMesh indices must be an array");
                for (auto& i : m["indices"]) {
                    if (!i.is_number_integer()) fail("OriginalMesh indices are integers");
                    mesh->triangles.push_back(i.get<int>());
                }
            }
            // Tested before the normals are worked out, since that step reads the vertices through
            // these indices.
            if (!mesh->Valid()) fail("OriginalMesh indices out of range");
            mesh->RecalculateBounds();
            mesh->RecalculateNormals();
            pc.OriginalMesh = mesh;
        }
    } catch (const json::exception& e) {
        // This handler and the next only add the path. Errors raised by `fail` are of neither
        // type, so they pass by and the path is not added twice.
        fail(e.what());
    } catch (const std::invalid_argument& e) {
        fail(e.what());
    }
    return pc;
}

// Waking the components already builds the model and poses the cache once; "Build Mesh"
// and "Update Mesh" then repeat that same work, so only their messages are echoed and a
// message shows once per run.
class QuietWake {
  public:
    explicit QuietWake(eng::World& world) : _world(world), _echo(eng::Log::Echo()) {
        eng::Log::SetEcho(false);
    }
    // Restores the setting found at construction, also when EndLoad throws. The object is used as
    // a temporary, so the echo is back before the next statement, and "Build Mesh" and "Update
    // Mesh" can be heard.
    ~QuietWake() { eng::Log::SetEcho(_echo); }
    void EndLoad() { _world.EndLoad(); }

  private:
    eng::World& _world;
    bool _echo;
};

}  // namespace

// The list of components is drawn from the authoring table and the count ranges, so a new entry
// appears here without a change to the text.
std::string MeshToolUsage() {
    std::ostringstream u;
    u << "usage: zindle-mesh MODEL [--FIELD VALUE ...]\n"
         "                   [--modifier MODIFIER [--FIELD VALUE ...]] ...\n"
         "                   [--provider PROVIDER [--FIELD VALUE ...] "
         "[--apply-rounded-rectangle]]\n"
         "                   [\"Solvane/Point Cache Modifier\" [--FIELD VALUE ...] --cache FILE]\n"
         "                   [--obj FILE] [--full]\n"
         "Builds the mesh (\"Build Mesh\"), poses it from a point cache (\"Update Mesh\") and\n"
         "prints a JSON summary. The point cache alone (first) poses its file's OriginalMesh.\n"
         "Components and fields:\n";
    for (const ComponentType& t : mesh_authoring::Types()) {
        u << "  " << t.menuPath << " (" << t.className << ")\n";
        for (auto& f : t.fields) {
            u << "      --" << f.name << " " << mesh_authoring::KindHint(f.kind);
            if (const auto* range = mesh_limits::RangeOf(t.className, f.name))
                u << ", " << mesh_limits::Describe(*range);
            // List lengths have no row in the range table, so their ceilings are added by field
            // name. They have to match what CheckBounds enforces.
            if (f.name == "Points") u << ", at most " << mesh_limits::kMaxCurvePoints << " points";
            if (f.name == "Handles")
                u << ", at most " << 2 * mesh_limits::kMaxCurvePoints << " handles";
            u << "\n";
        }
    }
    u << "A mesh has at most " << mesh_limits::kMaxVertices
      << " vertices: counts whose product would pass that are refused.\n";
    return u.str();
}

// Writes a Wavefront OBJ. Texture coordinates and normals are written only when there is exactly
// one per vertex; otherwise that whole set is left out, because faces use one index for all three.
void WriteObj(const eng::Mesh& mesh, const std::string& objectName, std::ostream& os) {
    const bool uv = !mesh.uv.empty() && mesh.uv.size() == mesh.vertices.size();
    const bool normals = mesh.normals.size() == mesh.vertices.size() && !mesh.normals.empty();
    os << "# zindle-mesh\n";
    os << "o " << (objectName.empty() ? "mesh" : objectName) << "\n";
    for (auto& v : mesh.vertices) os << "v " << v.x << " " << v.y << " " << v.z << "\n";
    if (uv)
        for (auto& t : mesh.uv) os << "vt " << t.x << " " << t.y << "\n";
    if (normals)
        for (auto& n : mesh.normals) os << "vn " << n.x << " " << n.y << " " << n.z << "\n";
    const int count = static_cast<int>(mesh.vertices.size());
    // Stops at the last full triple, so one or two leftover indices are ignored. Writing it as t +
    // 2 avoids size() - 2, which would wrap around on an empty list.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        // A triangle that points outside the vertices is skipped, so the file has no face with a
        // missing corner.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        os << "f";
        for (int i : {a, b, c}) {
            // OBJ counts from 1. Index 0 becomes "1/1/1" with both extras, "1/1" with texture
            // coordinates alone and "1//1" with normals alone.
            os << " " << i + 1;
            if (uv && normals)
                os << "/" << i + 1 << "/" << i + 1;
            else if (uv)
                os << "/" << i + 1;
            else if (normals)
                os << "//" << i + 1;
        }
        os << "\n";
    }
}

int RunMeshTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Looked for ahead of parsing, so help is shown even when the rest of the line is wrong.
    for (auto& a : args)
        if (a == "--help" || a == "-h") {
            out << MeshToolUsage();
            return 0;
        }
    Request req;
    try {
        req = ParseArgs(args);
    } catch (const UsageError& e) {
        err << "zindle-mesh: " << e.text << "\n" << MeshToolUsage();
        return 2;
    }

    eng::World world;
    eng::Node* node = world.CreateNode("mesh");
    // Comes first because modifiers and providers are added without asking for a mesh holder. The
    // result is read from this node's MeshFilter at the end.
    QorRequireMeshHolder(node);
    const Section* modelSection = nullptr;
    const Section* cacheSection = nullptr;
    eng::Component* model = nullptr;
    QorVerticesProvider* provider = nullptr;
    json before;
    std::vector<mesh_limits::Part> parts;
    std::vector<QorVerticesProvider*> providers;
    try {
        // Until the matching EndLoad, components can be added without waking, which leaves time to
        // set fields, link providers and refuse the whole job.
        world.BeginLoad();
        // Providers first, so models and modifiers can be pointed at them.
        for (const Section& s : req.sections) {
            if (s.type->role != Role::Provider) continue;
            eng::Component* c = s.type->add(node);
            ApplyFields(s, c);
            provider = static_cast<QorVerticesProvider*>(c);
            // Runs after the fields are set, so it sees the typed radius and size, and before the
            // estimate, which counts the points the curve then has.
            if (auto* bezier = dynamic_cast<QorBezierCurve*>(c);
                bezier && req.applyRoundedRectangle)
                bezier->RoundedRectangle.Apply(*bezier);
            parts.push_back({&s.type->className, c});
            providers.push_back(provider);
        }
        for (const Section& s : req.sections) {
            if (s.type->role == Role::Provider) continue;
            if (s.type->role == Role::PointCache) {
                // Only noted here. The cache is added once the model has been built, in a load of
                // its own.
                cacheSection = &s;
                continue;
            }
            eng::Component* c = s.type->add(node);
            ApplyFields(s, c);
            parts.push_back({&s.type->className, c});
            if (s.type->role == Role::Model) {
                model = c;
                modelSection = &s;
                // Taken before the component wakes, so it shows the typed values and the defaults
                // as they were before building.
                before = Snapshot(*s.type, c);
            }
            // Only the lathe and the copy modifier take a provider; for other components there is
            // nothing to link.
            if (provider) {
                if (auto* lathe = dynamic_cast<QorRotatingVerticesModel*>(c))
                    lathe->VerticesProvider = eng::RefOf(provider);
                if (auto* copy = dynamic_cast<QorCopyModifier*>(c))
                    copy->VerticesProvider = eng::RefOf(provider);
            }
        }
        // The size of the mesh follows from the counts alone: it is checked before anything
        // is made, so no command line can make the tool run out of memory.
        for (const auto& p : parts)
            if (mesh_limits::ProviderVertices(p) > mesh_limits::kMaxVertices)
                throw UsageError{"the vertex provider would make more than " +
                                 std::to_string(mesh_limits::kMaxVertices) +
                                 " vertices; give it a larger spacing or fewer points"};
        // Relies on the order of `parts`: the provider went in first, so its number is known when
        // a lathe or copy modifier needs it.
        const int64_t vertices = mesh_limits::EstimateVertices(parts);
        if (vertices > mesh_limits::kMaxVertices)
            throw UsageError{"the mesh would have more than " +
                             std::to_string(mesh_limits::kMaxVertices) +
                             " vertices, the most the tool builds; lower the counts of the "
                             "model and its modifiers"};
        // Comes after the size checks, as it makes vertices in proportion to the counts, and
        // before the load ends, so that a lathe or copy modifier finds them when it wakes.
        for (QorVerticesProvider* p : providers) p->RecalculateDirectedVertexes();
        QuietWake(world).EndLoad();
    } catch (const UsageError& e) {
        // Nothing may be built from refused values: the components go before they wake.
        world.DestroyImmediate(node);
        // The load is still open and has to be closed on this path too; with the node gone there
        // is nothing left to wake.
        world.EndLoad();
        err << "zindle-mesh: " << e.text << "\n" << MeshToolUsage();
        return 2;
    }

    json clamped = json::object();
    // Null when the point cache stands alone; there is then nothing to build or compare.
    if (model) {
        static_cast<QorProceduralModel*>(model)->BuildMeshInEditor();  // "Build Mesh"
        // Building may write a corrected value back into a field. Each one that differs from the
        // first snapshot is reported under "clamped" with its new value, whether it was typed or a
        // default.
        const json after = Snapshot(*modelSection->type, model);
        for (auto& [name, value] : after.items())
            if (before[name] != value) clamped[name] = value;
    }

    if (cacheSection) {
        CacheFile file;
        if (req.cachePath) {
            try {
                file = LoadCache(*req.cachePath);
            } catch (const std::exception& e) {
                // The command line itself was well formed, so this returns 1 and leaves out the
                // usage text.
                err << "zindle-mesh: " << e.what() << "\n";
                return 1;
            }
        }
        // A second load, so that the frames, the original mesh and the fields are all in place
        // when the cache component wakes and poses the mesh.
        world.BeginLoad();
        auto* pc = static_cast<QorPointCacheModifier*>(cacheSection->type->add(node));
        pc->Cache = std::move(file.Cache);
        pc->OriginalMesh = file.OriginalMesh;
        ApplyFields(*cacheSection, pc);  // values were checked while parsing
        QuietWake(world).EndLoad();
        pc->UpdateMesh();  // "Update Mesh"
    }

    auto mesh = node->GetComponent<eng::MeshFilter>()->sharedMesh();
    const eng::Mesh empty;
    // The filter may hold no mesh; the summary is then made from an empty one and reports zero
    // counts.
    const eng::Mesh& m = mesh ? *mesh : empty;
    json j;
    j["component"] = req.sections[0].type->menuPath;
    j["vertices"] = m.vertices.size();
    // Counts index entries, three to a triangle: 12 triangles show as 36.
    j["indices"] = m.triangles.size();
    j["uvs"] = m.uv.size();
    j["bounds"] = {{"min", Vec(m.GetBounds().Min())}, {"max", Vec(m.GetBounds().Max())}};
    j["clamped"] = clamped;
    if (req.full) {
        json verts = json::array(), uvs = json::array();
        for (auto& v : m.vertices) verts.push_back(Vec(v));
        for (auto& t : m.uv) uvs.push_back({t.x, t.y});
        j["mesh"] = {{"vertices", verts}, {"indices", m.triangles}, {"uvs", uvs}};
    }

    if (req.objPath) {
        std::ofstream f(*req.objPath);
        if (f) WriteObj(m, req.sections[0].type->className, f);
        // Tested after writing, so it covers a file that did not open as well as an error the
        // stream met on the way.
        if (!f) {
            err << "zindle-mesh: cannot write " << *req.objPath << "\n";
            return 1;
        }
    }
    // Printed last: a run that fails has returned by now, so no summary appears beside an error.
    out << j.dump() << "\n";
    return 0;
}
