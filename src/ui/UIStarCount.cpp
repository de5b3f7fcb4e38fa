/*
 * Writes the sum of stars earned across the levels to the label on its own node, at Awake, at
 * Start and when LevelFinishedEvent fires. Both references are looked up once in Awake; if either
 * is gone, an update leaves the text alone.
 */
#include "ui/UIStarCount.h"

#include "core/GameCore.h"
#include "core/Storage.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "ui/UIScene.h"

void UIStarCount::Awake() {
    _startCount = eng::RefOf(GetComponent<eng::Label>());
    _gameCore = eng::RefOf(UIScene::FindGameCore());
    if (auto* core = _gameCore.Get())
        _subscription =
            core->LevelFinishedEvent.Subscribe(eng::Bind(this, &UIStarCount::_UpdateStarCount));
    _UpdateStarCount();
}

int UIStarCount::TotalStars(const std::vector<std::unique_ptr<Level>>& levels) {
    int total = 0;
    for (const auto& level : levels) {
        if (!level) continue;
        // The fallback -1 marks a level with no stored time, so a stored 0 still counts.
        const int best = Storage::GetBestSeconds(*level, -1);
        if (best >= 0) total += level->StarCount(best);
    }
    return total;
}

void UIStarCount::_UpdateStarCount() {
    auto* label = _startCount.Get();
    auto* core = _gameCore.Get();
    if (!label || !core) return;
    label->text = std::to_string(TotalStars(core->Levels)) + "/78";
}
