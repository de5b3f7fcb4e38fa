/*
 * Turns the character patterns below into cube meshes and hangs them as templates in a store node.
 * BuildGlyph makes one cube for each lit cell, GlyphMeshes caches the results by style, and
 * BuildStore gives every template its cached mesh. The order of kGlyphs runs through all of it:
 * Characters() lists it, and GlyphMeshes and BuildStore match meshes to characters by index.
 */
#include "mesh/MeshAlphabet.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace mesh_alphabet {
namespace {

using Rows = const char* [7];

// A character and its seven rows, top first. Rows may be shorter than five cells, as for 'I' with
// three and '!' with one; each ends at its terminating null, which is where the loops in
// BuildGlyph stop. The rows of one glyph are equally wide, and none exceeds five.
struct Entry {
    char c;
    Rows rows;
};

const Entry kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'!', {"#", "#", "#", "#", "#", ".", "#"}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'-', {"...", "...", "...", "###", "...", "...", "..."}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {',', {"..", "..", "..", "..", "..", ".#", "#."}},
    {':', {".", ".", "#", ".", ".", "#", "."}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
};

}  // namespace

// Built from the table on the first call, so a new entry in kGlyphs shows up here without a second
// list to keep in step.
const std::string& Characters() {
    static const std::string chars = [] {
        std::string s;
        for (const Entry& e : kGlyphs) s.push_back(e.c);
        return s;
    }();
    return chars;
}

// A linear search with an exact match: 'a' has no entry and gives nullptr although 'A' has one.
// The rows are static, so the pointer stays valid for the whole run.
const char* const* Glyph(char c) {
    for (const Entry& e : kGlyphs)
        if (e.c == c) return e.rows;
    return nullptr;
}

QorMeshBuilder BuildGlyph(char c, const MeshAlphabetStyle& style) {
    QorMeshBuilder mb;
    const char* const* rows = Glyph(c);
    if (!rows) return mb;
    const float cell = style.Cell;
    const float cube = cell * style.Fill;
    const float gap = cell - cube;
    // Starts one past the last possible column, 4, so that the first lit cell lowers it.
    int first = 5;
    for (int r = 0; r < 7; ++r)
        for (int col = 0; rows[r][col] != '\0'; ++col)
            if (rows[r][col] == '#') first = std::min(first, col);
    for (int r = 0; r < 7; ++r) {
        for (int col = 0; rows[r][col] != '\0'; ++col) {
            if (rows[r][col] != '#') continue;
            // The first column's left face lands on x = 0 once the letter is turned.
            const float x = static_cast<float>(col - first) * cell;
            // Columns further right go towards negative x. With the default style a cube is 0.17
            // wide and the gap 0.03, so the cube of column 0 has its centre at -0.085 and spans
            // -0.17 to 0. Rows count down from the top: row 0 is centred at y = 1.3 and row 6 at
            // 0.1. The half gap is taken off in x only, so the lowest cube begins 0.015 above the
            // baseline.
            const glm::vec3 center(-(x + cell / 2.0f - gap / 2.0f), (6 - r) * cell + cell / 2.0f,
                                   0.0f);
            mb.AddCube(center, {cube, cube, style.Depth}, {0, 0});
        }
    }
    return mb;
}

const std::vector<std::shared_ptr<eng::Mesh>>& GlyphMeshes(const MeshAlphabetStyle& style) {
    // Built once a process for each style and shared by every store since: a new game
    // builds the main menu again, and building the 44 glyphs' cubes was most of its work
    // (and most of the memory it wrote). Nothing edits a glyph's mesh in place; a letter
    // that wanted its own would take a copy through MeshFilter::mesh().
    static std::mutex lock;
    static std::vector<std::pair<MeshAlphabetStyle, std::vector<std::shared_ptr<eng::Mesh>>>> built;
    // Held through the build as well, so two threads asking for the same new style build it once.
    const std::lock_guard<std::mutex> hold(lock);
    // Styles match only when all three floats are exactly equal; the smallest difference builds a
    // further set.
    for (const auto& [s, meshes] : built)
        if (s.Cell == style.Cell && s.Fill == style.Fill && s.Depth == style.Depth) return meshes;
    std::vector<std::shared_ptr<eng::Mesh>> meshes;
    for (char c : Characters())
        meshes.push_back(BuildGlyph(c, style).ToMesh(std::string("glyph ") + c));
    built.emplace_back(style, std::move(meshes));
    return built.back().second;
}

eng::Node* BuildStore(eng::World& world, eng::Node* parent, std::shared_ptr<eng::Material> material,
                      const MeshAlphabetStyle& style, const std::string& name) {
    eng::Node* store = world.CreateNode(name, parent);
    store->SetActive(false);  // templates are not drawn; their clones are
    const std::vector<std::shared_ptr<eng::Mesh>>& meshes = GlyphMeshes(style);
    // Index i picks the same glyph in both lists. The node is named by character code, so 'A'
    // becomes "ord_65"; the letters all share one material and refer to the cached meshes rather
    // than to copies.
    for (size_t i = 0; i < Characters().size(); ++i) {
        const char c = Characters()[i];
        const std::shared_ptr<eng::Mesh>& mesh = meshes[i];
        eng::Node* letter = world.CreateNode("ord_" + std::to_string(static_cast<int>(c)), store);
        letter->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        letter->AddComponent<eng::MeshRenderer>()->material = material;
    }
    return store;
}

}  // namespace mesh_alphabet
