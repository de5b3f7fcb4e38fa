/*
 * Finds the umbrella through the main camera anew on each call, so the result follows a change of
 * main camera, and announces an umbrella's start through a static event.
 */
#include "locale/QorUmbrella.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

eng::Event<QorUmbrella&> QorUmbrella::FirstFrame;

QorUmbrella* QorUmbrella::OnMainCamera() {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera || !camera->node()) return nullptr;
    return camera->node()->GetComponent<QorUmbrella>();
}

std::shared_ptr<QorLocalizationAsset> QorUmbrella::MainLocalizationAsset() {
    QorUmbrella* umbrella = OnMainCamera();
    return umbrella ? umbrella->LocalizationAsset : nullptr;
}

void QorUmbrella::Start() {
    FirstFrame.Invoke(*this);
}
