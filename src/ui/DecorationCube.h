#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/system/Math.h"

// The cube behind the main menu: tumbles slowly about the three world axes, each turn rate
// sweeping back and forth between about -1 and 1, and glides between its places when the
// menus change.
class DecorationCube : public eng::ComponentOf<DecorationCube> {
  public:
    float RotationSpeed = 60.0f;       // degrees per second at a rate of 1
    float RotationChangeSpeed = 1.0f;  // rate sweep per second
    // World positions: 0 beside the main menu, 1 beside the sub-screens.
    std::vector<glm::vec3> TargetPositions;

    void Update() override;

    // Glides to TargetPositions[index] on a spring, from wherever the cube is now.
    void MoveCube(int index);
    // Springs the uniform scale to `scale` (no bounce when shrinking to nothing).
    void ScaleCube(int scale);

    // Turn rates and their sweep directions, readable for tests.
    glm::vec3 Rates() const { return {_x, _y, _z}; }
    glm::ivec3 Directions() const { return {_xD, _yD, _zD}; }

  private:
    float _x = 0.0f;
    int _xD = 1;
    float _y = 1.0f;
    int _yD = -1;
    float _z = -1.0f;
    int _zD = 1;
};
