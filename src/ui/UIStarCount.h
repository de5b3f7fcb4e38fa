#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subscription.h"

class GameCore;
class Level;
namespace eng {
class Label;
}

// The main menu's star total: stars earned by the stored best times, out of 78.
class UIStarCount : public eng::ComponentOf<UIStarCount> {
  public:
    void Awake() override;
    void Start() override { _UpdateStarCount(); }

    // Stars earned over the table by the stored best times (levels without one count 0).
    static int TotalStars(const std::vector<std::unique_ptr<Level>>& levels);

  private:
    void _UpdateStarCount();

    eng::Ref<eng::Label> _startCount;
    eng::Ref<GameCore> _gameCore;
    eng::Subscription _subscription;
};
