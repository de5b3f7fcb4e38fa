#pragma once

namespace eng {
class Node;
}

// The colour symbols: nine flat shapes that differ in outline (circle, triangle, square,
// diamond, star, plus, ring, hexagon, cross), one per cube colour, laid on all six faces of
// a cube, and the child node that shows them on the cube template.
namespace scene_symbols {

// Adds the symbol child (hidden until its cube is turned with symbols on) to the template.
void AddToCubeTemplate(eng::Node* cubeTemplate);

}  // namespace scene_symbols
