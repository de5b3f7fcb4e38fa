#pragma once
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

// Keeps the camera looking at the block's centre wherever the controller puts it.
class PuzzleCameraAim : public eng::ComponentOf<PuzzleCameraAim> {
  public:
    glm::vec3 target{0.0f};

    void Start() override { Aim(); }
    void Update() override { Aim(); }
    void Aim();
};
