/*
 * Two routes reach _PlayerLeft: the presence event while enabled, and a check each frame for a
 * play that resumes during an absence. The Playing test there keeps both from pressing pause in
 * another state.
 */
#include "ui/UIAwayPause.h"

#include "core/GameCore.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/system/Presence.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"

void UIAwayPause::OnEnable() {
    _presence = eng::Presence::Changed.Subscribe(eng::Bind(this, [](UIAwayPause& pause, bool away) {
        if (away) pause._PlayerLeft();
    }));
}

void UIAwayPause::OnDisable() {
    _presence.Reset();
}

void UIAwayPause::Update() {
    if (eng::Presence::Away()) _PlayerLeft();
}

void UIAwayPause::_PlayerLeft() {
    auto* menu = GetComponent<UIMenu>();
    GameCore* core = UIScene::FindGameCore();
    if (!menu || !core || core->GameState != GameCore::GameStateEnum::Playing) return;
    menu->PlayingMenuPauseButtonPressed();
}
