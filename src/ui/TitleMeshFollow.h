#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/InputRecord.h"
#include "engine/scene/Ref.h"

namespace eng {
class Material;
class RectTransform;
}  // namespace eng

// Keeps the block-letter title over the rectangle of the main menu's title label: it moves
// with the menu when the screens slide and scales with the window, always facing the
// camera. The label itself stays (its text is what a screen reader or the trace sees) but
// is not drawn. Goes on the node of the string whose letters it colours.
class TitleMeshFollow : public eng::ComponentOf<TitleMeshFollow> {
  public:
    eng::Ref<eng::RectTransform> Anchor;
    float Depth = 7.0f;
    float TextWidth = 1.0f;   // of the laid-out letters, local units
    float TextHeight = 1.4f;  // 7 cells of 0.2
    // One material per letter, in order, repeated when the text is longer.
    std::vector<std::shared_ptr<eng::Material>> LetterMaterials;

    void Start() override { LateAlign(); }
    void Update() override;
    void LateAlign();

  private:
    bool _coloured = false;
    // What the letters' pose was last worked out from (the anchor's screen rectangle, the
    // screen, the camera and where it stands, the node's parents), and the pose.
    eng::InputRecord<512> _seen;
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _scale{1.0f};
    glm::vec3 _position{0.0f};
};
