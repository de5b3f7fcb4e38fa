#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "mesh/QorMeshBuilder.h"

// The game's block letters: glyphs on a 5 x 7 grid, each lit cell a small cube, in
// keeping with the puzzle's cubes. Glyph meshes are authored for QorMeshString, which
// turns each letter half a turn about y: a glyph's mesh spans x from -width to 0 and y
// from 0 (baseline) to 7 cells, so after the turn it covers [x, x + width] reading left
// to right for a camera looking along +z.
struct MeshAlphabetStyle {
    float Cell = 0.2f;   // grid pitch
    float Fill = 0.85f;  // cube size as a fraction of the pitch
    float Depth = 0.2f;  // cube extent along z
};

namespace mesh_alphabet {

// The characters with glyphs: A-Z, 0-9 and a little punctuation.
const std::string& Characters();
// The 7 rows (top first) of 5 cells, '#' lit; nullptr for a character without a glyph.
const char* const* Glyph(char c);
// The glyph's cubes, trimmed to its lit columns; empty for an unknown character.
QorMeshBuilder BuildGlyph(char c, const MeshAlphabetStyle& style = {});

// Each glyph's mesh, in the order of Characters(), built on the first call for a style and
// shared from then on.
const std::vector<std::shared_ptr<eng::Mesh>>& GlyphMeshes(const MeshAlphabetStyle& style = {});
// Creates an inactive node `name` under `parent` holding one active template per glyph,
// named "ord_<code>", each with a MeshFilter (the glyph's shared mesh, GlyphMeshes) and a
// MeshRenderer.
eng::Node* BuildStore(eng::World& world, eng::Node* parent, std::shared_ptr<eng::Material> material,
                      const MeshAlphabetStyle& style = {},
                      const std::string& name = "AlphabetStore");

}  // namespace mesh_alphabet
