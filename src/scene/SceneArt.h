#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/system/Math.h"

namespace eng {
class Sprite;
}

// The game's pictures, drawn in code when each is first shown: anti-aliased white shapes
// on a transparent ground, tinted by the images that show them.
namespace scene_art {

std::shared_ptr<eng::Sprite> StarFull();   // a filled five-pointed star, gold
std::shared_ptr<eng::Sprite> StarEmpty();  // its outline, grey, faintly filled
std::shared_ptr<eng::Sprite> TapHint();    // a tap ripple with an arrow coming in, square
std::shared_ptr<eng::Sprite> Podium();     // leaderboards
std::shared_ptr<eng::Sprite> Globe();      // languages
std::shared_ptr<eng::Sprite> MoreGames();  // four tiles
std::shared_ptr<eng::Sprite> Info();       // "i" in a ring
std::shared_ptr<eng::Sprite> Pause();      // two bars
std::shared_ptr<eng::Sprite> Lock();       // a padlock, for levels not yet open
std::shared_ptr<eng::Sprite> Swatch();     // a rounded square, for colour samples
// A square picture of the union of convex polygons given in the unit square about 0 (y up):
// its corners at -0.6 and 0.6.
std::shared_ptr<eng::Sprite> Pieces(const std::string& name,
                                    const std::vector<std::vector<glm::vec2>>& pieces);

}  // namespace scene_art
