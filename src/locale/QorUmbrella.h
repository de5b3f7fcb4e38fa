#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "locale/QorLocalizationAsset.h"

// Scene-wide holder on the main camera's node: the components that need the translation
// table find it here.
class QorUmbrella : public eng::ComponentOf<QorUmbrella> {
  public:
    std::shared_ptr<QorLocalizationAsset> LocalizationAsset;

    QorUmbrella() = default;
    explicit QorUmbrella(std::shared_ptr<QorLocalizationAsset> asset)
        : LocalizationAsset(std::move(asset)) {}

    // The umbrella on the main camera's node, or null.
    static QorUmbrella* OnMainCamera();
    // Its translation table, or null.
    static std::shared_ptr<QorLocalizationAsset> MainLocalizationAsset();

    // Raised on an umbrella's first frame. The platform services hook their start-up work
    // (the one-time privacy prompt) here, since they sit above this layer.
    static eng::Event<QorUmbrella&> FirstFrame;

    void Start() override;
};
