#pragma once
#include "engine/scene/Component.h"

// The camera's field of view is authored for a portrait phone, where the block's width
// is what limits it. A landscape window is limited by its height instead, which left the
// block small in the middle of a wide empty screen; there the view narrows so that the
// block takes about as much of the window's height as it takes of a phone's width.
class CameraFit : public eng::Component {
  public:
    float LandscapeZoom = 0.68f;  // tangent of the half angle, landscape over portrait

    void Awake() override;
    void Update() override { Fit(); }

  private:
    void Fit();
    float _portrait = 0;
};
