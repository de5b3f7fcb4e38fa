/*
 * Fills a tile's two labels from the level at its place in the current difficulty's list. Enabling
 * the tile refreshes them; after that a cheap check each frame compares the controller's
 * difficulty with the one last used.
 */
#include "ui/UILevelTileInfo.h"

#include "core/GameCore.h"
#include "core/Storage.h"
#include "engine/ui/Label.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"

const char* UILevelTileInfo::KindMark(int levelType) {
    switch (Level::TypeEnum(levelType)) {
        case Level::TypeEnum::ThreeD:
            return "3D";
        case Level::TypeEnum::Space:
            return "\xE2\x9C\xA6";  // ✦
        case Level::TypeEnum::Gravity:
            return "\xE2\x86\x93";  // ↓
        case Level::TypeEnum::Endless:
            return "\xE2\x88\x9E";  // ∞
    }
    return "";
}

void UILevelTileInfo::OnEnable() {
    _Refresh();
}

void UILevelTileInfo::Update() {
    GameCore* core = _Core();
    if (core && int(core->Difficulty) != _difficulty) _Refresh();
}

void UILevelTileInfo::_Refresh() {
    GameCore* core = _Core();
    if (!core) return;
    // Noted before the range check, so a tile with no level does not refresh again every frame.
    _difficulty = int(core->Difficulty);
    // Hard levels start at index 13: tile 2 is level 2 in Normal and 15 in Hard.
    const size_t index =
        (core->Difficulty == Level::DifficultyEnum::Hard ? 13 : 0) + size_t(TileIndex);
    if (index >= core->Levels.size()) return;
    const Level& level = *core->Levels[index];
    if (auto* kind = Kind.Get()) kind->text = KindMark(int(level.Type));
    if (auto* best = Best.Get()) {
        const int seconds = Storage::GetBestSeconds(level, -1);
        const bool endless = level.Type == Level::TypeEnum::Endless;
        // In Endless a best of 0 also leaves the label empty.
        best->text =
            seconds < 0 || (endless && seconds == 0) ? "" : UIMenu::_ConvertElapsed(seconds);
    }
}

// Found once: the controller lives as long as the scene.
GameCore* UILevelTileInfo::_Core() {
    if (!_core) _core = eng::RefOf(UIScene::FindGameCore());
    return _core.Get();
}
