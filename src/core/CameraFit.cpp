#include "core/CameraFit.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/system/Screen.h"

void CameraFit::Awake() {
    if (auto* cam = GetComponent<eng::Camera>()) _portrait = cam->fieldOfView;
    Fit();
}

void CameraFit::Fit() {
    auto* cam = GetComponent<eng::Camera>();
    if (!cam || _portrait <= 0) return;
    const bool landscape = eng::Screen::Width() > eng::Screen::Height();
    const float half = glm::radians(_portrait) * 0.5f;
    cam->fieldOfView =
        landscape ? glm::degrees(2.0f * std::atan(std::tan(half) * LandscapeZoom)) : _portrait;
}
