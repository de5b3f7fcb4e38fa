#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameCore;

namespace eng {
class Label;
}

// What a level tile tells beyond its number and stars: a mark for the level's kind (3D,
// Space, Gravity, Endless) and its best time (for the Endless level, the longest time
// survived), or nothing before a first win. On the tile, its place in the list shown given;
// refreshed whenever the list shows and when the difficulty shown changes.
class UILevelTileInfo : public eng::ComponentOf<UILevelTileInfo> {
  public:
    int TileIndex = 0;
    eng::Ref<eng::Label> Kind;
    eng::Ref<eng::Label> Best;

    // "3D", "✦" (space), "↓" (gravity), "∞" (endless).
    static const char* KindMark(int levelType);

    void OnEnable() override;
    void Update() override;

  private:
    GameCore* _Core();
    eng::Ref<GameCore> _core;
    void _Refresh();
    int _difficulty = -1;
};
