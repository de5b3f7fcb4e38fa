#pragma once
#include "engine/system/Math.h"

namespace eng {

class Node;
class BoxCollider;

// What a ray cast hit. The pointers are valid for the frame of the cast; keep a Ref to
// hold on to the node any longer.
struct RaycastHit {
    Node* node = nullptr;
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // world-space unit normal of the face that was hit
    float distance = 0.0f;
};

}  // namespace eng
