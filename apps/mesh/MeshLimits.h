#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Component;
}

// The bounds of what the mesh tool builds: a range for every count a model, modifier or
// provider takes, and a ceiling on the vertices of the finished mesh, so that no value on the
// command line can make the tool allocate without end.
namespace mesh_limits {

// The most vertices a mesh may have (the game's largest has a few thousand).
constexpr int64_t kMaxVertices = 2000000;
// The most points a Bezier curve may list (its handles follow from them).
constexpr int64_t kMaxCurvePoints = 10000;

struct CountRange {
    const char* className;
    const char* field;
    int lo, hi;
    // What happens below the range's bottom, when the model corrects such values itself.
    const char* below;
};

// Every count with its range.
const std::vector<CountRange>& Ranges();
const CountRange* RangeOf(const std::string& className, const std::string& field);
// "from 0 to 1024", or "at most 128 (below 1 builds as 1)".
std::string Describe(const CountRange& range);

// A component of the mesh about to be built, with its class name.
struct Part {
    const std::string* className;
    eng::Component* component;
};

// The vertices the mesh would have, worked out from the fields alone (nothing is built), or
// the most the count could reach when it exceeds kMaxVertices. The parts come in build order:
// providers first, then the model and its modifiers.
int64_t EstimateVertices(const std::vector<Part>& parts);
// Vertices the provider would make.
int64_t ProviderVertices(const Part& provider);

}  // namespace mesh_limits
