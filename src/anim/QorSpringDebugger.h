#pragma once
#include "engine/scene/Component.h"

// Tuning values for trying out spring settings in an editor; it does nothing in the game.
class QorSpringDebugger : public eng::ComponentOf<QorSpringDebugger> {
  public:
    float Damping = 0.42f;
    float Stiffness = 5.0f;
    float From = 0.0f;
    float To = 1.0f;
    float Step = 0.02f;
    float Zoom = 100.0f;
};
