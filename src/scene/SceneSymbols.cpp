/*
 * Builds nine flat outlines out of convex polygons and turns them into two things: meshes that lay
 * one outline on all six faces of a cube, and sprites. Shapes() feeds both, so the mesh and the
 * picture with the same index show the same outline. AddToCubeTemplate hangs a disabled renderer
 * under the template and hands the meshes and two inks to UICubeSymbol.
 */
#include "scene/SceneSymbols.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/system/Math.h"
#include "scene/SceneArt.h"
#include "ui/UICubeSymbol.h"

namespace scene_symbols {

namespace {

using glm::vec2;
using glm::vec3;

// The first corner lies at angle `turn` and the rest follow counter-clockwise in equal steps. Four
// corners with a quarter turn fall at 90, 180, 270 and 360 degrees, which gives the diamond.
Piece Regular(int corners, float radius, float turn = 0.0f) {
    Piece p;
    for (int i = 0; i < corners; ++i) {
        const float a = turn + 2.0f * eng::math::kPi * float(i) / float(corners);
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

// `half` holds half extents and must be positive: one negative value would reverse the corner
// order that the faces rely on.
Piece Box(vec2 centre, vec2 half, float turn = 0.0f) {
    const float c = std::cos(turn), s = std::sin(turn);
    Piece p;
    for (vec2 k : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)}) {
        const vec2 q = k * half;
        p.push_back(centre + vec2(c * q.x - s * q.y, s * q.x + c * q.y));
    }
    return p;
}

}  // namespace

std::vector<Shape> Shapes() {
    const float pi = eng::math::kPi;
    std::vector<Shape> shapes;
    shapes.push_back({Regular(32, 0.5f)});                     // circle
    shapes.push_back({Regular(3, 0.56f, pi * 0.5f)});          // triangle
    shapes.push_back({Box({0, 0}, {0.42f, 0.42f})});           // square
    shapes.push_back({Regular(4, 0.56f, pi * 0.5f)});          // diamond
    {                                                          // star: a pentagon
        // The pentagon starts at 90 + 36 = 126 degrees, so its corners fall between the points.
        // Point 0 has its tip at 90 and its base at 54 and 126, two pentagon corners, so the
        // pieces meet without a gap.
        Shape star{Regular(5, 0.23f, pi * 0.5f + pi / 5.0f)};  // and five points
        for (int i = 0; i < 5; ++i) {
            const float a = pi * 0.5f + 2.0f * pi * float(i) / 5.0f;
            const float l = a - pi / 5.0f, r = a + pi / 5.0f;
            star.push_back({{0.23f * std::cos(l), 0.23f * std::sin(l)},
                            {0.58f * std::cos(a), 0.58f * std::sin(a)},
                            {0.23f * std::cos(r), 0.23f * std::sin(r)}});
        }
        shapes.push_back(star);
    }
    // One long bar and two stubs that start at its edge (0.325 - 0.175 = 0.15), so no piece covers
    // another.
    shapes.push_back({Box({0, 0}, {0.5f, 0.15f}), Box({0, 0.325f}, {0.15f, 0.175f}),
                      Box({0, -0.325f}, {0.15f, 0.175f})});  // plus
    {                                                        // ring
        Shape ring;
        const int n = 24;
        for (int i = 0; i < n; ++i) {
            const float a0 = 2.0f * pi * float(i) / float(n), a1 = 2.0f * pi * float(i + 1) / n;
            // A ring is not convex, so it is cut into quads, each running inner, outer, outer,
            // inner to stay counter-clockwise. The last one ends at a full turn and closes the
            // ring.
            ring.push_back({{0.3f * std::cos(a0), 0.3f * std::sin(a0)},
                            {0.5f * std::cos(a0), 0.5f * std::sin(a0)},
                            {0.5f * std::cos(a1), 0.5f * std::sin(a1)},
                            {0.3f * std::cos(a1), 0.3f * std::sin(a1)}});
        }
        shapes.push_back(ring);
    }
    shapes.push_back({Regular(6, 0.5f)});  // hexagon
    // These two bars do overlap in the middle: pieces must be convex, but need not be apart.
    shapes.push_back({Box({0, 0}, {0.52f, 0.13f}, pi * 0.25f),
                      Box({0.0f, 0.0f}, {0.13f, 0.52f}, pi * 0.25f)});  // cross
    return shapes;
}

namespace {

// The shape on the six faces of a cube of half size `h`, just above them, `scale` across.
std::shared_ptr<eng::Mesh> OnFaces(const Shape& shape, float h, float scale, int index) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Symbol" + std::to_string(index);
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            vec3 n(0.0f);
            n[axis] = float(sign);
            // u and v in the face with cross(u, v) = n, so counter-clockwise pieces face out.
            vec3 u(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            // Deriving v from n flips it along with the sign, so the opposite face is not
            // mirrored. With u along x, v is +y on the +z face and -y on the -z face.
            vec3 v = glm::cross(n, u);
            for (const Piece& piece : shape) {
                const int base = int(mesh->vertices.size());
                for (vec2 p : piece) mesh->vertices.push_back(n * h + (u * p.x + v * p.y) * scale);
                // A fan around the piece's first vertex, which is right only for convex pieces.
                // Four corners give (0,1,2) and (0,2,3); fewer than three give nothing.
                for (size_t k = 1; k + 1 < piece.size(); ++k) {
                    mesh->triangles.push_back(base);
                    mesh->triangles.push_back(base + int(k));
                    mesh->triangles.push_back(base + int(k) + 1);
                }
            }
        }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

void AddToCubeTemplate(eng::Node* cubeTemplate) {
    // A second call on the same template finds the child and adds nothing.
    if (!cubeTemplate || cubeTemplate->Find("Symbol")) return;
    eng::Node* symbol = cubeTemplate->CreateChild("Symbol");
    symbol->AddComponent<eng::MeshFilter>();
    auto* renderer = symbol->AddComponent<eng::MeshRenderer>();
    // Off from the start, since the filter has no mesh and the renderer no material yet.
    renderer->SetEnabled(false);
    auto* show = symbol->AddComponent<UICubeSymbol>();
    // The faces of the rounded cube are at 0.44; its flat middle spans about 0.6. The
    // meshes are made once a process and shared by every game's cube template.
    static const auto meshes = [] {
        const std::vector<Shape> shapes = Shapes();
        auto made = std::make_shared<std::vector<std::shared_ptr<eng::Mesh>>>();
        for (size_t i = 0; i < shapes.size(); ++i)
            made->push_back(OnFaces(shapes[i], 0.447f, 0.5f, int(i)));
        return made;
    }();
    // Every template gets the same meshes, so altering one in place would show on all of them. The
    // inks below are made anew for each template.
    show->Meshes = meshes;
    show->DarkInk =
        std::make_shared<eng::Material>("SymbolInkDark", glm::vec4(0.1f, 0.11f, 0.14f, 1));
    show->LightInk =
        std::make_shared<eng::Material>("SymbolInkLight", glm::vec4(0.97f, 0.97f, 0.95f, 1));
}

std::vector<std::shared_ptr<eng::Sprite>> Pictures() {
    std::vector<std::shared_ptr<eng::Sprite>> pictures;
    const std::vector<Shape> shapes = Shapes();
    // The names count from Symbol0 as the meshes' do, so reordering Shapes() moves both sets
    // together.
    for (size_t i = 0; i < shapes.size(); ++i)
        pictures.push_back(scene_art::Pieces("Symbol" + std::to_string(i), shapes[i]));
    return pictures;
}

}  // namespace scene_symbols
