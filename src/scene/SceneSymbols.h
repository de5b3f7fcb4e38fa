#pragma once

#include <memory>
#include <vector>

#include "engine/system/Math.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// The colour symbols: nine flat shapes that differ in outline (circle, triangle, square,
// diamond, star, plus, ring, hexagon, cross), one per cube colour, laid on all six faces of
// a cube, and the child node that shows them on the cube template.
namespace scene_symbols {

// A shape as convex pieces, each a counter-clockwise polygon in a unit square about 0.
using Piece = std::vector<glm::vec2>;
using Shape = std::vector<Piece>;
// The nine shapes, in the order of the cube colours.
std::vector<Shape> Shapes();

// Adds the symbol child (hidden until its cube is turned with symbols on) to the template.
void AddToCubeTemplate(eng::Node* cubeTemplate);

// The same nine shapes as flat white pictures, for the colour panel's swatches.
std::vector<std::shared_ptr<eng::Sprite>> Pictures();

}  // namespace scene_symbols
