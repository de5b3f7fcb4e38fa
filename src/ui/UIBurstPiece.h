#pragma once
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

// A piece of a match burst: flies out from where it starts, shrinking, and is gone after
// its time.
class UIBurstPiece : public eng::ComponentOf<UIBurstPiece> {
  public:
    glm::vec3 Velocity{0.0f};
    float Seconds = 0.45f;

    void Update() override;

  private:
    float _age = 0.0f;
    float _startScale = -1.0f;
};
