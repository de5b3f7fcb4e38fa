#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/QorInt3.h"
#include "engine/scene/CachedComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng
class GameCore;

// One cube of the block. It hides its colour until turned; while turned its renderer shows
// the colour's material. Two cubes match when they share that material object.
class Cube : public eng::ComponentOf<Cube> {
  public:
    enum class StateEnum { Normal = 0, Flipped = 1 };

    std::shared_ptr<eng::Material> NormalMaterial;  // the hidden side
    eng::Ref<::GameCore> GameCore;
    QorInt3 Index;
    StateEnum state = StateEnum::Normal;

    const std::shared_ptr<eng::Material>& FlippedMaterial() const { return _flippedMaterial; }
    int ColorIndex() const { return _colorIndex; }

    // An index outside the materials leaves the cube without a colour material (and logs).
    void SetColorIndex(int colorIndex,
                       const std::vector<std::shared_ptr<eng::Material>>& flippedMaterials);
    void Flip();
    bool Flipped() const { return state == StateEnum::Flipped; }

    // Plays one of the node's animation clips ("Flip", "Matched").
    void PlayClip(const std::string& clip);

    void Update() override;

  private:
    std::shared_ptr<eng::Material> _flippedMaterial;
    int _colorIndex = 0;
    eng::CachedComponent<eng::MeshRenderer> _renderer;
};
