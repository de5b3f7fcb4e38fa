#pragma once
#include <array>
#include <memory>
#include <vector>

#include "core/GameCore.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subscription.h"
#include "engine/system/Math.h"

namespace eng {
class RectTransform;
class Sprite;
}  // namespace eng

// The colour panel: for every colour of the level a swatch and the number of its cubes
// still in the block, in up to two rows of four. While the player has colour symbols on,
// each swatch carries its colour's symbol (an image child "Symbol" of "Color"), the one the
// cubes of that colour show, in the ink the cubes use on that colour.
class UIColorIndicators : public eng::ComponentOf<UIColorIndicators> {
  public:
    struct _ColorIndicator {
        int Count = 0;
        glm::vec4 Color{0.0f};
        int ColorIndex = -1;  // which of the controller's colours
    };
    // (scene) One picture per colour index, and the two inks.
    std::vector<std::shared_ptr<eng::Sprite>> SymbolSprites;
    glm::vec4 DarkInk{0.1f, 0.11f, 0.14f, 1.0f};
    glm::vec4 LightInk{0.97f, 0.97f, 0.95f, 1.0f};
    using Columns = std::array<eng::Ref<eng::RectTransform>, 4>;

    void Awake() override;

    // How many of n colours go to the first row (the rest go to the second).
    static int FirstRowCount(int colorsCount);

    // Valid until the next call (the lists keep their room: every match and every arriving
    // cube asks again).
    const std::vector<_ColorIndicator>& _GetColorIndicatorData(const GameCore::CubeGrid& cubes,
                                                               const Level& level) const;

  private:
    void _CubesChanged(const GameCore::CubeGrid& cubes, Level* level);
    void _UpdateRow(const std::vector<_ColorIndicator>& indicators, int indexStart, int indexEnd,
                    const Columns& columns);
    static Columns _GetColumns(eng::Node* row);
    void _ShowSymbols();

    eng::Ref<GameCore> _gameCore;
    std::array<eng::Ref<eng::RectTransform>, 2> _rows;
    Columns _columns1;
    Columns _columns2;
    eng::Subscription _subscription;
    eng::Subscription _settingChanged;
    bool _symbols = false;
    mutable std::vector<int> _order;
    mutable std::vector<_ColorIndicator> _indicators;
};
