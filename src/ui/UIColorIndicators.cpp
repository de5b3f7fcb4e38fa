/*
 * Shows one column per colour of the level, with its count of cubes and, if the setting is on, its
 * symbol. Awake looks up the rows and columns and subscribes to two events. A change of the cubes
 * rebuilds the indicator list, splits it over the two rows and then refreshes the symbols. A
 * change of the symbols setting refreshes only the symbols, from the sprites the last rebuild
 * left.
 */
#include "ui/UIColorIndicators.h"

#include <algorithm>
#include <string>

#include "core/Cube.h"
#include "engine/render/Material.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/system/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "locale/PlayerSettings.h"
#include "ui/UICubeSymbol.h"
#include "ui/UIScene.h"

namespace {
// A null node or one without the component gives an empty reference, which the code using the rows
// and columns skips.
eng::Ref<eng::RectTransform> RectOf(eng::Node* n) {
    return eng::RefOf(n ? n->GetComponent<eng::RectTransform>() : nullptr);
}
}  // namespace

void UIColorIndicators::Awake() {
    // Room for every colour a level can have, so that a level start fills the lists in place.
    _order.reserve(9);
    _indicators.reserve(9);
    _gameCore = eng::RefOf(UIScene::FindGameCore());
    eng::Node* row1 = UIScene::RequireChild(node(), "Row1");
    eng::Node* row2 = UIScene::RequireChild(node(), "Row2");
    _rows = {RectOf(row1), RectOf(row2)};
    _columns1 = _GetColumns(row1);
    _columns2 = _GetColumns(row2);
    // Without a game controller there is no subscription, so the columns are not refilled from a
    // level.
    if (auto* core = _gameCore.Get())
        _subscription =
            core->CubesChanged.Subscribe(eng::Bind(this, &UIColorIndicators::_CubesChanged));
    _symbols = PlayerSettings::Symbols();
    _settingChanged = PlayerSettings::Changed.Subscribe([this](PlayerSettings::Name name, bool on) {
        if (name != PlayerSettings::Name::Symbols) return;
        _symbols = on;
        _ShowSymbols();
    });
    _ShowSymbols();
}

void UIColorIndicators::_ShowSymbols() {
    for (const Columns* columns : {&_columns1, &_columns2})
        for (const auto& ref : *columns) {
            auto* column = ref.Get();
            eng::Node* color = column ? column->node()->Find("Color") : nullptr;
            eng::Node* symbol = color ? color->Find("Symbol") : nullptr;
            if (!symbol) continue;
            auto* image = symbol->GetComponent<eng::Image>();
            // A colour with no sprite keeps its symbol hidden even with the setting on.
            const bool show = _symbols && image && image->sprite;
            if (symbol->ActiveSelf() != show) symbol->SetActive(show);
        }
}

// Splits five as 3 + 2, six as 3 + 3, seven as 4 + 3 and eight as 4 + 4; up to four stay in one
// row. The caller caps n at 8, so neither row needs more than its four columns.
int UIColorIndicators::FirstRowCount(int n) {
    if (n <= 4) return n;
    if (n <= 6) return 3;
    return 4;
}

void UIColorIndicators::_CubesChanged(const GameCore::CubeGrid& cubes, Level* level) {
    if (!level) return;
    const auto& indicators = _GetColorIndicatorData(cubes, *level);
    // The panel has room for two rows of four.
    const int n = std::min(int(indicators.size()), 8);
    const int first = FirstRowCount(n);
    auto* row1 = _rows[0].Get();
    auto* row2 = _rows[1].Get();
    if (n - first == 0) {
        // A single row sits centred where the two rows would be.
        if (row1) row1->anchoredPosition = {row1->anchoredPosition.x, -0.5f * row1->sizeDelta.y};
        if (row2) row2->node()->SetActive(false);
    } else {
        if (row1) row1->anchoredPosition = {row1->anchoredPosition.x, 0.0f};
        if (row2) row2->node()->SetActive(true);
    }
    _UpdateRow(indicators, 0, first, _columns1);
    _UpdateRow(indicators, first, n, _columns2);
    // Must follow both row updates, since they may have given a symbol a sprite or taken it away.
    _ShowSymbols();
}

// Fills the row's columns from indicators indexStart up to, but not including, indexEnd, and
// switches off the columns left over. An empty range therefore hides all four.
void UIColorIndicators::_UpdateRow(const std::vector<_ColorIndicator>& indicators, int indexStart,
                                   int indexEnd, const Columns& columns) {
    const int k = indexEnd - indexStart;
    // Centres the row on 0 with columns 100 units apart: three stand at -100, 0 and 100, four at
    // -150, -50, 50 and 150.
    float x = float(1 - k) * 100.0f * 0.5f;
    for (int j = 0; j < 4; ++j) {
        auto* column = columns[size_t(j)].Get();
        if (!column) continue;
        if (j < k) {
            column->node()->SetActive(true);
            column->anchoredPosition = {x, column->anchoredPosition.y};
            const _ColorIndicator& indicator = indicators[size_t(indexStart + j)];
            if (eng::Node* color = column->node()->Find("Color")) {
                if (auto* image = color->GetComponent<eng::Image>()) image->color = indicator.Color;
                if (eng::Node* symbol = color->Find("Symbol"))
                    if (auto* ink = symbol->GetComponent<eng::Image>()) {
                        // An index outside SymbolSprites clears the sprite, so that a symbol from
                        // an earlier level does not stay on this colour.
                        const int c = indicator.ColorIndex;
                        ink->sprite = c >= 0 && size_t(c) < SymbolSprites.size()
                                          ? SymbolSprites[size_t(c)]
                                          : nullptr;
                        ink->color = UICubeSymbol::DarkInkOn(indicator.Color) ? DarkInk : LightInk;
                    }
            }
            if (eng::Node* count = column->node()->Find("Count"))
                if (auto* label = count->GetComponent<eng::Label>())
                    label->text = std::to_string(indicator.Count);
            x += 100.0f;
        } else {
            column->node()->SetActive(false);
        }
    }
}

// Works in two passes: first which colours to show and in what order, then how many cubes have
// each. The result is the _indicators member itself, refilled on every call, so the reference
// shows new contents after the next one.
const std::vector<UIColorIndicators::_ColorIndicator>& UIColorIndicators::_GetColorIndicatorData(
    const GameCore::CubeGrid& cubes, const Level& level) const {
    const int n = std::max(0, level.ColorsCount);
    std::vector<int>& order = _order;
    // Slots that no colour fills stay at -1, fail the material test below and are logged as
    // errors.
    order.assign(size_t(n), -1);
    if (level.Type == Level::TypeEnum::Endless) {
        // An Endless level does not consult ColorIndexes: its colours are simply the first n.
        for (int j = 0; j < n; ++j) order[size_t(j)] = j;
    } else {
        // Keeps the first appearance of each colour and skips -1: with n = 3, the indexes 2, -1,
        // 2, 5 give the order 2, 5, -1.
        int filled = 0;
        for (int colorIndex : level.ColorIndexes) {
            if (filled >= n) break;
            if (colorIndex == -1) continue;
            // Searches only the filled part, as the rest holds placeholders.
            if (std::find(order.begin(), order.begin() + filled, colorIndex) !=
                order.begin() + filled)
                continue;
            order[size_t(filled++)] = colorIndex;
        }
    }

    const auto* core = _gameCore.Get();
    std::vector<_ColorIndicator>& indicators = _indicators;
    indicators.assign(static_cast<size_t>(n), _ColorIndicator{});
    for (int j = 0; j < n; ++j) {
        const int colorIndex = order[size_t(j)];
        if (core && colorIndex >= 0 && colorIndex < int(core->CubeFlippedMaterials.size()) &&
            core->CubeFlippedMaterials[size_t(colorIndex)]) {
            indicators[size_t(j)].Color = core->CubeFlippedMaterials[size_t(colorIndex)]->color;
            indicators[size_t(j)].ColorIndex = colorIndex;
        } else {
            eng::Log::Error("UIColorIndicators: no material for colour " +
                            std::to_string(colorIndex));
        }
    }

    // Only the level's own places are read, 27 for 3 x 3 x 3, or fewer if the grid is shorter.
    const int places = level.Dimension.x * level.Dimension.y * level.Dimension.z;
    for (int b = 0; b < places && b < int(cubes.size()); ++b) {
        eng::Node* cubeNode = cubes[size_t(b)].Get();
        // A place whose reference is empty adds to no count.
        if (!cubeNode) continue;
        const Cube* cube = cubeNode->GetComponent<Cube>();
        if (!cube || !cube->FlippedMaterial()) continue;
        const glm::vec4 color = cube->FlippedMaterial()->color;
        // Cubes are matched by exact colour value, not by index, so a cube's flipped material must
        // have the very colour of the indicator's material. Two indicators of equal colour would
        // both count the same cube.
        for (auto& indicator : indicators)
            if (indicator.Color == color) ++indicator.Count;
    }
    return indicators;
}

// Looks up Col1 to Col4 under the row; a null row gives four empty references.
UIColorIndicators::Columns UIColorIndicators::_GetColumns(eng::Node* row) {
    Columns columns;
    if (!row) return columns;
    for (int i = 0; i < 4; ++i)
        columns[size_t(i)] = RectOf(UIScene::RequireChild(row, "Col" + std::to_string(i + 1)));
    return columns;
}
