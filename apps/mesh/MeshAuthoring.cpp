/*
 * Lets text set and read back the fields of procedural mesh components by name. A table built on
 * first use ties each menu path to a class name, a role, a function that adds the component to a
 * node, and a list of fields. A field is a kind plus an accessor that returns an untyped address
 * inside a live component. Parsing and formatting both switch on the kind, as nothing else says
 * what that address points to. Callers find a type, add it to a node, find a field and hand its
 * address to the parser.
 */
#include "MeshAuthoring.h"

#include <charconv>
#include <cmath>

#include "engine/system/Math.h"
#include "mesh/QorArrayModifier.h"
#include "mesh/QorBezierCurve.h"
#include "mesh/QorBulgeModifier.h"
#include "mesh/QorConeModel.h"
#include "mesh/QorCopyModifier.h"
#include "mesh/QorCrateModel.h"
#include "mesh/QorCubeModel.h"
#include "mesh/QorCylinderModel.h"
#include "mesh/QorMeshComponents.h"
#include "mesh/QorPointCacheModifier.h"
#include "mesh/QorRotatingVerticesModel.h"
#include "mesh/QorRoundedRectangleCurve.h"

namespace mesh_authoring {
namespace {

// Deduces the kind from the member's own type, so a table entry cannot pair a field with the wrong
// kind. A member of a new type needs a branch here, a FieldKind, and cases in ParseValue,
// FormatValue and KindHint.
template <class T>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<T, float>) return FieldKind::Float;
    if constexpr (std::is_same_v<T, int>) return FieldKind::Int;
    if constexpr (std::is_same_v<T, bool>) return FieldKind::Bool;
    if constexpr (std::is_same_v<T, glm::vec2>) return FieldKind::Vec2;
    if constexpr (std::is_same_v<T, glm::vec3>) return FieldKind::Vec3;
    if constexpr (std::is_same_v<T, std::vector<glm::vec2>>) return FieldKind::Vec2List;
}

// Keeps only the member pointer; the address is worked out anew for whichever component is passed
// in. The cast is unchecked, so that component must really be a C, which holds when it came from
// the `add` of the same table entry.
template <class C, class T>
Field F(const char* name, T C::*member) {
    return {name, KindOf<T>(),
            [member](eng::Component* c) -> void* { return &(static_cast<C*>(c)->*member); }};
}

// Reaches a field of a struct held inside the component, in two steps. The dot in such a name is
// plain text: FindField compares "RoundedRectangle.Radius" as a whole and splits nothing.
template <class C, class S, class T>
Field Nested(const char* name, S C::*outer, T S::*inner) {
    return {name, KindOf<T>(), [outer, inner](eng::Component* c) -> void* {
                return &((static_cast<C*>(c)->*outer).*inner);
            }};
}

// Models and the point cache are added through QorAddMeshComponent, modifiers and providers
// directly to the node. Both lambdas return the base pointer, so one function type can hold
// either.
template <class C>
std::function<eng::Component*(eng::Node*)> Adder(bool needsMeshHolder) {
    if (needsMeshHolder)
        return [](eng::Node* n) -> eng::Component* { return QorAddMeshComponent<C>(n); };
    return [](eng::Node* n) -> eng::Component* { return n->AddComponent<C>(); };
}

// Reads one finite number and writes `out` only on success. Spaces at either end are dropped, so
// "1, 2" works as a pair.
bool ParseFloat(std::string_view s, float& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // std::from_chars accepts a leading minus but not a plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    float v;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "1.5x" fails. The finite test is needed because
    // from_chars also reads "inf" and "nan" as numbers.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Reads exactly n numbers split by commas. On failure `out` may already hold the first few, so
// callers pass a scratch array and copy from it afterwards.
bool ParseFloats(std::string_view s, float* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const size_t comma = s.find(',');
        const bool last = i + 1 == n;
        // A comma must follow each number but the last. With n = 2, "1" fails in the first round
        // for want of a comma, and "1,2,3" fails in the second because one is left over.
        if (last != (comma == std::string_view::npos)) return false;
        if (!ParseFloat(last ? s : s.substr(0, comma), out[i])) return false;
        if (!last) s.remove_prefix(comma + 1);
    }
    return true;
}

}  // namespace

// Exact, case-sensitive match; null when the type has no such field. The pointer leads into
// `fields` and lives as long as this type does.
const Field* ComponentType::FindField(std::string_view name) const {
    for (const Field& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Built once, on the first call, and constant from then on, so pointers into it stay good for the
// rest of the run. The order of entries is the order in which the usage text lists them.
const std::vector<ComponentType>& Types() {
    static const std::vector<ComponentType> types = [] {
        std::vector<ComponentType> t;
        // The class name and field names are also the keys that mesh_limits::RangeOf looks up.
        // Renaming one here alone would silently drop its range check, since a field without a
        // range is simply not limited.
        t.push_back(
            {"Solvane/Models/Cube",
             "QorCubeModel",
             Role::Model,
             Adder<QorCubeModel>(true),
             {F("Size", &QorCubeModel::Size), F("FilletRadius", &QorCubeModel::FilletRadius),
              F("FilletSubdivision", &QorCubeModel::FilletSubdivision),
              F("UVNumTiles", &QorCubeModel::UVNumTiles)}});
        t.push_back(
            {"Solvane/Models/Crate",
             "QorCrateModel",
             Role::Model,
             Adder<QorCrateModel>(true),
             {F("Size", &QorCrateModel::Size), F("InnerRectDepth", &QorCrateModel::InnerRectDepth),
              F("InnerRectSizeShrink", &QorCrateModel::InnerRectSizeShrink),
              F("Bevel", &QorCrateModel::Bevel)}});
        t.push_back(
            {"Solvane/Models/Cone",
             "QorConeModel",
             Role::Model,
             Adder<QorConeModel>(true),
             {F("BottomCenter", &QorConeModel::BottomCenter), F("Tip", &QorConeModel::Tip),
              F("Radius", &QorConeModel::Radius), F("Subdivision", &QorConeModel::Subdivision)}});
        t.push_back(
            {"Solvane/Models/Cylinder",
             "QorCylinderModel",
             Role::Model,
             Adder<QorCylinderModel>(true),
             {F("Height", &QorCylinderModel::Height), F("Radius", &QorCylinderModel::Radius),
              F("HeightSegments", &QorCylinderModel::HeightSegments),
              F("RotationSegments", &QorCylinderModel::RotationSegments),
              F("HasCaps", &QorCylinderModel::HasCaps)}});
        // The outline to turn is not a field: the mesh tool points the lathe at the vertex
        // provider instead.
        t.push_back({"Solvane/Models/Lathe",
                     "QorRotatingVerticesModel",
                     Role::Model,
                     Adder<QorRotatingVerticesModel>(true),
                     {F("Subdivision", &QorRotatingVerticesModel::Subdivision),
                      F("ClosingHeight", &QorRotatingVerticesModel::ClosingHeight)}});
        t.push_back({"Solvane/Modifiers/Array",
                     "QorArrayModifier",
                     Role::Modifier,
                     Adder<QorArrayModifier>(false),
                     {F("InstancesX", &QorArrayModifier::InstancesX),
                      F("InstancesY", &QorArrayModifier::InstancesY),
                      F("InstancesZ", &QorArrayModifier::InstancesZ),
                      F("Distance", &QorArrayModifier::Distance)}});
        t.push_back(
            {"Solvane/Modifiers/Bulge",
             "QorBulgeModifier",
             Role::Modifier,
             Adder<QorBulgeModifier>(false),
             {F("Height", &QorBulgeModifier::Height), F("Strength", &QorBulgeModifier::Strength)}});
        // Nothing to type here; the places for the copies come from the provider that the mesh
        // tool links.
        t.push_back({"Solvane/Modifiers/Copy",
                     "QorCopyModifier",
                     Role::Modifier,
                     Adder<QorCopyModifier>(false),
                     {}});
        // Has a role of its own because the mesh tool adds it in a second load, after the model is
        // built. Its frames come from a file, not from these fields.
        t.push_back({"Solvane/Point Cache Modifier",
                     "QorPointCacheModifier",
                     Role::PointCache,
                     Adder<QorPointCacheModifier>(true),
                     {F("StartTime", &QorPointCacheModifier::StartTime),
                      F("EndTime", &QorPointCacheModifier::EndTime),
                      F("Time", &QorPointCacheModifier::Time),
                      F("_lastUpdatedTime", &QorPointCacheModifier::_lastUpdatedTime)}});
        // The two nested fields are settings of the RoundedRectangle tool inside the curve; the
        // mesh tool runs that tool's Apply only when asked to on the command line.
        t.push_back(
            {"Solvane/Providers/Bezier Curve",
             "QorBezierCurve",
             Role::Provider,
             Adder<QorBezierCurve>(false),
             {F("Subdivision", &QorBezierCurve::Subdivision), F("Points", &QorBezierCurve::Points),
              F("Handles", &QorBezierCurve::Handles), F("IsCircle", &QorBezierCurve::IsCircle),
              Nested("RoundedRectangle.Radius", &QorBezierCurve::RoundedRectangle,
                     &RoundedRectangleTool::Radius),
              Nested("RoundedRectangle.Size", &QorBezierCurve::RoundedRectangle,
                     &RoundedRectangleTool::Size)}});
        // SubdivisionUnitLength is a spacing, not a count, so no count range covers it.
        // mesh_limits::ProviderVertices derives the number of vertices from it.
        t.push_back({"Solvane/Providers/Rounded Rectangle",
                     "QorRoundedRectangleCurve",
                     Role::Provider,
                     Adder<QorRoundedRectangleCurve>(false),
                     {F("SubdivisionUnitLength", &QorRoundedRectangleCurve::SubdivisionUnitLength),
                      F("SubdivisionUnitOffset", &QorRoundedRectangleCurve::SubdivisionUnitOffset),
                      F("Radius", &QorRoundedRectangleCurve::Radius),
                      F("Size", &QorRoundedRectangleCurve::Size)}});
        return t;
    }();
    return types;
}

// Needs the full menu path with the same case, such as "Solvane/Models/Cone"; null when nothing
// matches.
const ComponentType* FindType(std::string_view menuPath) {
    for (const ComponentType& t : Types())
        if (t.menuPath == menuPath) return &t;
    return nullptr;
}

// `target` must point to an object of the type that `kind` stands for. It is written only after
// the whole text has been accepted, so a false result leaves the old value in place.
bool ParseValue(FieldKind kind, std::string_view text, void* target) {
    switch (kind) {
        case FieldKind::Float:
            return ParseFloat(text, *static_cast<float*>(target));
        case FieldKind::Int: {
            int v;
            // Only the plus sign is dropped here. Spaces are not trimmed as they are for floats,
            // so " 3" is refused.
            if (!text.empty() && text.front() == '+') text.remove_prefix(1);
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // "3.5" stops at the dot, short of the end, and a number too large for an int sets
            // `ec`; both are refused. `v` has no value until these tests pass.
            if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return false;
            *static_cast<int*>(target) = v;
            return true;
        }
        case FieldKind::Bool:
            // Only these four spellings count, in lower case and without spaces.
            if (text == "true" || text == "1") {
                *static_cast<bool*>(target) = true;
                return true;
            }
            if (text == "false" || text == "0") {
                *static_cast<bool*>(target) = false;
                return true;
            }
            return false;
        case FieldKind::Vec2: {
            float v[2];
            if (!ParseFloats(text, v, 2)) return false;
            *static_cast<glm::vec2*>(target) = {v[0], v[1]};
            return true;
        }
        case FieldKind::Vec3: {
            float v[3];
            if (!ParseFloats(text, v, 3)) return false;
            *static_cast<glm::vec3*>(target) = {v[0], v[1], v[2]};
            return true;
        }
        case FieldKind::Vec2List: {
            std::vector<glm::vec2> list;
            // Takes one "x,y" pair per round. An empty text skips the loop and yields an empty
            // list, which counts as success.
            while (!text.empty()) {
                const size_t semi = text.find(';');
                float v[2];
                // Without a semicolon `semi` is npos, and substr then takes all the remaining text
                // as the last pair.
                if (!ParseFloats(text.substr(0, semi), v, 2)) return false;
                list.emplace_back(v[0], v[1]);
                if (semi == std::string_view::npos) break;
                text.remove_prefix(semi + 1);
                // "0,0;" leaves nothing after the semicolon; without this test the loop would end
                // and accept it.
                if (text.empty()) return false;  // a trailing ';'
            }
            *static_cast<std::vector<glm::vec2>*>(target) = std::move(list);
            return true;
        }
    }
    return false;
}

// Vectors become arrays rather than text, so the result is not in the form ParseValue reads. Equal
// field values give equal JSON, which lets the mesh tool compare two snapshots.
nlohmann::json FormatValue(FieldKind kind, const void* source) {
    switch (kind) {
        case FieldKind::Float:
            return *static_cast<const float*>(source);
        case FieldKind::Int:
            return *static_cast<const int*>(source);
        case FieldKind::Bool:
            return *static_cast<const bool*>(source);
        case FieldKind::Vec2: {
            auto v = *static_cast<const glm::vec2*>(source);
            return nlohmann::json::array({v.x, v.y});
        }
        case FieldKind::Vec3: {
            auto v = *static_cast<const glm::vec3*>(source);
            return nlohmann::json::array({v.x, v.y, v.z});
        }
        case FieldKind::Vec2List: {
            nlohmann::json a = nlohmann::json::array();
            // Each point becomes an array of its own, so two points read back as
            // [[0.0,0.0],[1.0,1.0]].
            for (auto& v : *static_cast<const std::vector<glm::vec2>*>(source))
                a.push_back({v.x, v.y});
            return a;
        }
    }
    return nullptr;
}

// These words appear in the usage text and in refusals, so they have to keep to what ParseValue
// accepts.
const char* KindHint(FieldKind kind) {
    switch (kind) {
        case FieldKind::Float:
            return "number";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Bool:
            return "true|false";
        case FieldKind::Vec2:
            return "x,y";
        case FieldKind::Vec3:
            return "x,y,z";
        case FieldKind::Vec2List:
            return "x,y;x,y;...";
    }
    return "";
}

}  // namespace mesh_authoring
