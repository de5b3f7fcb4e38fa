/*
 * Works out how many vertices a mesh would have from the components' fields, before anything is
 * built. The sums stop at kMaxVertices + 1, which stands for "too many" and not for a real count.
 * The parts are walked in build order with two running numbers: what the provider offers and what
 * the mesh has so far. Models set the second number, array and copy modifiers multiply it. A
 * separate table bounds each count by itself and supplies the wording for refusals.
 */
#include "MeshLimits.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "mesh/QorArrayModifier.h"
#include "mesh/QorBezierCurve.h"
#include "mesh/QorConeModel.h"
#include "mesh/QorCubeModel.h"
#include "mesh/QorCylinderModel.h"
#include "mesh/QorRotatingVerticesModel.h"
#include "mesh/QorRoundedRectangleCurve.h"

namespace mesh_limits {
namespace {

// Products stop growing once past the ceiling, so nothing overflows.
int64_t Times(int64_t a, int64_t b) {
    // A factor of zero or less means that nothing is made, however large the other one is.
    if (a <= 0 || b <= 0) return 0;
    // Tested before multiplying: past this line both factors are at most 2,000,000, so the product
    // is at most 4,000,000,000,000 and fits in 64 bits.
    if (a > kMaxVertices || b > kMaxVertices) return kMaxVertices + 1;
    return std::min(a * b, kMaxVertices + 1);
}

// Adds before capping, so both operands must already be small, as results of Times and list sizes
// are.
int64_t Plus(int64_t a, int64_t b) {
    return std::min(a + b, kMaxVertices + 1);
}

}  // namespace

// A last column of null means that values under the range are refused; a text means they are let
// through and says what the model does with them. Each row limits one count alone: a cylinder of
// 4096 by 4096 segments passes here and is stopped by the estimate.
const std::vector<CountRange>& Ranges() {
    static const std::vector<CountRange> ranges = {
        {"QorCubeModel", "FilletSubdivision", 1, 128, "builds as 1"},
        {"QorConeModel", "Subdivision", 0, 4096, nullptr},
        {"QorCylinderModel", "RotationSegments", 3, 4096, "builds as 3"},
        {"QorCylinderModel", "HeightSegments", 1, 4096, "builds as 1"},
        {"QorRotatingVerticesModel", "Subdivision", 0, 4096, nullptr},
        {"QorArrayModifier", "InstancesX", 1, 1000, "makes no copies"},
        {"QorArrayModifier", "InstancesY", 1, 1000, "makes no copies"},
        {"QorArrayModifier", "InstancesZ", 1, 1000, "makes no copies"},
        {"QorBezierCurve", "Subdivision", 0, 1024, nullptr},
    };
    return ranges;
}

// Null means that the field has no limit here, not that it is unknown.
const CountRange* RangeOf(const std::string& className, const std::string& field) {
    for (const CountRange& r : Ranges())
        if (className == r.className && field == r.field) return &r;
    return nullptr;
}

// Where low values are accepted, only the top is stated as a limit.
std::string Describe(const CountRange& r) {
    if (r.below)
        return "at most " + std::to_string(r.hi) + " (below " + std::to_string(r.lo) + " " +
               r.below + ")";
    return "from " + std::to_string(r.lo) + " to " + std::to_string(r.hi);
}

// Returns 0 for a curve that cannot be built and also for a component that is no provider.
int64_t ProviderVertices(const Part& p) {
    if (auto* b = dynamic_cast<QorBezierCurve*>(p.component)) {
        // A curve needs two handles per segment: four points make three segments and 6 handles
        // when open, four segments and 8 handles when closed.
        const int64_t n = int64_t(b->Points.size()), h = int64_t(b->Handles.size());
        if (n < 2 || h != (b->IsCircle ? 2 * n : 2 * (n - 1))) return 0;  // not a valid curve
        const int64_t segments = b->IsCircle ? n : n - 1;
        // The points themselves plus Subdivision more in each segment: 4 open points with
        // Subdivision 10 give 4 + 3 * 10 = 34.
        return Plus(n, Times(segments, std::max(0, b->Subdivision)));
    }
    if (auto* r = dynamic_cast<QorRoundedRectangleCurve*>(p.component)) {
        // As the curve works it out: one vertex per wanted spacing along the outline.
        if (r->Size.x * 0.5f <= 0 || r->Size.y * 0.5f <= 0 || r->SubdivisionUnitLength <= 0)
            return 0;
        // A corner cannot be rounder than half the shorter side, and a negative radius counts as
        // square.
        const float radius =
            std::max(0.0f, std::min({r->Size.x * 0.5f, r->Size.y * 0.5f, r->Radius}));
        // Four quarter circles plus the sides, each shortened by two radii. Size 4 by 2 with
        // radius 0.5 gives 3.14 + 8 + 4 - 4 = 11.14; at a spacing of 0.5 the ratio is 22.28, hence
        // 22 + 1 = 23 vertices.
        const double outline = double(radius + radius) * 3.1415927 + double(r->Size.x) * 2 +
                               double(r->Size.y) * 2 - double(radius) * 8;
        const double ratio = outline / double(r->SubdivisionUnitLength);
        if (!std::isfinite(ratio) || ratio < 0) return 0;
        // Must come before the conversion below, which is undefined for a double too large for the
        // integer.
        if (ratio > double(kMaxVertices)) return kMaxVertices + 1;
        return int64_t(std::nearbyint(ratio)) + 1;
    }
    return 0;
}

int64_t EstimateVertices(const std::vector<Part>& parts) {
    int64_t provided = 0, vertices = 0;
    for (const Part& p : parts) {
        eng::Component* c = p.component;
        if (auto* cube = dynamic_cast<QorCubeModel*>(c)) {
            // The rounded box; a plain one (no fillet) has only 24.
            const int64_t n = std::max(1, cube->FilletSubdivision);
            // 32n² + 40n + 24: a FilletSubdivision of 4 gives 512 + 160 + 24 = 696. A plain box is
            // counted as a rounded one too, so the estimate errs on the high side.
            vertices = Plus(Plus(Times(32, Times(n, n)), Times(40, n)), 24);
        } else if (*p.className == "QorCrateModel") {
            vertices = 288;
        } else if (auto* cone = dynamic_cast<QorConeModel*>(c)) {
            vertices = Times(4, std::max(0, cone->Subdivision));
        } else if (auto* cyl = dynamic_cast<QorCylinderModel*>(c)) {
            const int64_t r = std::max(3, cyl->RotationSegments);
            const int64_t h = std::max(1, cyl->HeightSegments);
            // HasCaps is not consulted, so the total is the same with or without caps. 3 rotation
            // segments and 1 height segment give 12 + 6 = 18.
            vertices = Plus(Times(4, Times(r, h)), Times(2, r));
        } else if (auto* lathe = dynamic_cast<QorRotatingVerticesModel*>(c)) {
            // A band of quads between every two outline points, and a fan at each end.
            vertices = Times(Times(4, std::max(0, lathe->Subdivision)), Plus(provided, 1));
        } else if (auto* array = dynamic_cast<QorArrayModifier*>(c)) {
            // Each axis multiplies what is there so far, and a count below 1 leaves it as it is:
            // 3, 2 and 0 instances make six times the vertices.
            for (int n : {array->InstancesX, array->InstancesY, array->InstancesZ})
                vertices = Times(vertices, std::max(1, n));
        } else if (*p.className == "QorCopyModifier") {
            vertices = Times(vertices, provided);  // a copy at every vertex of the provider
        } else {
            const int64_t made = ProviderVertices(p);
            // Other modifiers, such as the bulge, end up here and must not disturb the provider's
            // number. A real provider that makes nothing does reset it to 0.
            if (made > 0 || dynamic_cast<QorVerticesProvider*>(c)) provided = made;
        }
    }
    return vertices;
}

}  // namespace mesh_limits
