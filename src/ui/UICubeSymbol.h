#pragma once
#include <memory>
#include <vector>

#include "engine/scene/CachedComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Subscription.h"
#include "engine/system/Math.h"

class Cube;
namespace eng {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace eng

// A symbol on the faces of a turned cube, one shape per colour, so that colour is never the
// only cue: on a child node of the cube, drawn while the cube is turned and the player's
// colour-symbol setting is on. The shape follows the cube's colour index; its ink is dark on
// light colours and light on dark ones.
class UICubeSymbol : public eng::ComponentOf<UICubeSymbol> {
  public:
    // One mesh per colour index (nine shapes that differ in outline); shared by the copies
    // of a symbol, as the cubes of a block are copies of one.
    std::shared_ptr<const std::vector<std::shared_ptr<eng::Mesh>>> Meshes;
    std::shared_ptr<eng::Material> DarkInk;
    std::shared_ptr<eng::Material> LightInk;

    // Whether a symbol on this colour takes the dark ink (else the light one).
    static bool DarkInkOn(const glm::vec4& colour);

    void Awake() override;
    void Update() override;

  private:
    eng::Subscription _settingChanged;
    bool _on = false;
    int _shownIndex = -1;
    eng::CachedComponent<eng::MeshRenderer> _renderer;
    eng::CachedComponent<eng::MeshFilter> _filter;
    eng::CachedComponent<Cube> _cube;  // on the parent
};
