// The overlays over a play: the tutorial's tap hint and message box, and the panel that
// introduces a new kind of level and starts it when dismissed.
#include "anim/QorSpring.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizedText.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"

using GameState = GameCore::GameStateEnum;
using TutorialState = GameCore::TutorialStateEnum;
using PrepState = GameCore::LevelPrepStateEnum;

namespace {
// Shows or hides a line of the message box; a shown line gets its text id.
void SetLine(eng::Node* box, const char* name, bool show, const char* translationID) {
    eng::Node* line = UIScene::RequireChild(box, name);
    if (!line) return;
    line->SetActive(show);
    // A shown line without an id keeps the text it has; the Next line is used that way.
    if (!show || !translationID) return;
    if (auto* text = line->GetComponent<QorLocalizedText>()) text->TranslationID(translationID);
}
}  // namespace

// Works from the new state alone. Outside Playing it returns early and leaves the hint and the box
// as they were.
void UIMenu::_TutorialStateChanged(TutorialState, TutorialState newState) {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Playing) return;

    if (auto* hint = TutorialTapInstruction.Get()) {
        const bool show =
            newState == TutorialState::Begin || newState == TutorialState::FirstCubeFlipped;
        hint->node()->SetActive(show);
        // The hint sits left of its anchor for the first cube and right of it for the second.
        glm::vec2 offset = hint->offsetMin();
        // The sign is set through the absolute value instead of being flipped, so a repeated state
        // does no harm: 120 becomes -120 at Begin, stays -120 if Begin comes again, and becomes
        // 120 for the second cube.
        if (newState == TutorialState::Begin) {
            offset.x = -std::abs(offset.x);
            hint->offsetMin(offset);
        } else if (newState == TutorialState::FirstCubeFlipped) {
            offset.x = std::abs(offset.x);
            hint->offsetMin(offset);
        }
    }

    auto* box = TutorialDetailInstruction.Get();
    if (!box) return;
    eng::Node* boxNode = box->node();
    // This switch decides only whether the box is visible. The four states that hide it return
    // here, so the switch below deals just with a visible box.
    switch (newState) {
        case TutorialState::NotTutorial:
        case TutorialState::Spawning:
        case TutorialState::Begin:
        case TutorialState::FirstCubeFlipped:
            boxNode->SetActive(false);
            return;
        default:
            boxNode->SetActive(true);
            break;
    }
    // The lines keep what an earlier step gave them, so each case sets all three, including those
    // it hides. A state without a case shows the box with its previous lines.
    switch (newState) {
        case TutorialState::FirstLineMatched:
            SetLine(boxNode, "TopTitle", true, "tutorial_two_matches");
            SetLine(boxNode, "BottomTitle", false, nullptr);
            // Next is shown in just the two states that the Next button's handler moves on from. A
            // new step with a Next line needs a branch there too, or its button does nothing.
            SetLine(boxNode, "Next", true, nullptr);
            break;
        case TutorialState::WaitingForSecondLineFlipped:
            SetLine(boxNode, "TopTitle", false, nullptr);
            SetLine(boxNode, "BottomTitle", true, "tutorial_try_another_two");
            SetLine(boxNode, "Next", false, nullptr);
            break;
        case TutorialState::DisplayingWontMatchingMessage:
            SetLine(boxNode, "TopTitle", true, "tutorial_different_wont_match");
            SetLine(boxNode, "BottomTitle", false, nullptr);
            SetLine(boxNode, "Next", true, nullptr);
            break;
        case TutorialState::WaitingFirstLeftRotation:
            SetLine(boxNode, "TopTitle", false, nullptr);
            SetLine(boxNode, "BottomTitle", true, "tutorial_swipe_left");
            SetLine(boxNode, "Next", false, nullptr);
            break;
        case TutorialState::WaitingAnotherMatchAfterRotation:
            SetLine(boxNode, "TopTitle", true, "tutorial_cubes_are_3d");
            SetLine(boxNode, "BottomTitle", true, "tutorial_try_another_match");
            SetLine(boxNode, "Next", false, nullptr);
            break;
        case TutorialState::FreePlay:
            SetLine(boxNode, "TopTitle", true, "tutorial_good_job");
            SetLine(boxNode, "BottomTitle", true, "tutorial_finish_game");
            SetLine(boxNode, "Next", false, nullptr);
            break;
        default:
            break;
    }
}

// Moves the tutorial on from the two message steps; a press in another tutorial state is ignored,
// so a late second press cannot skip a step.
void UIMenu::TutorialMenuTutorialInstructionWithNextButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Playing) return;
    if (core->TutorialState() == TutorialState::FirstLineMatched) {
        core->TutorialState(TutorialState::WaitingForSecondLineFlipped);
    } else if (core->TutorialState() == TutorialState::DisplayingWontMatchingMessage) {
        core->TutorialState(TutorialState::WaitingFirstLeftRotation);
    }
}

void UIMenu::_LevelPrepStateChanged(PrepState, PrepState newState) {
    // Only the arrival of Instruction matters here. The panel is taken away by the OK button's
    // animation or by _HidePrepPanel.
    if (newState == PrepState::Instruction) _ShowPrepPanel();
}

void UIMenu::_ShowPrepPanel() {
    auto* core = _gameCore.Get();
    auto* panel = PlayingPrepInstructionsMenu.Get();
    if (!panel) return;
    eng::Node* panelNode = panel->node();
    // A tipping-away animation still running from an earlier panel must neither hide this
    // one nor start its level.
    _BeginScreenAnimation(panelNode);
    // The session counts showings and hidings of the panel, while the animation generation also
    // rises with each accepted OK press. Springs from several presses on one showing thus share a
    // session, and a spring from an earlier showing is told apart.
    ++_prepPanelSession;
    // The tipping animation hides the panel without turning it back, so it has to be set upright
    // before it is shown again.
    panelNode->localRotation = eng::math::Identity();
    panelNode->SetActive(true);
    if (auto* text = PrepInstructionText.Get()) {
        const Level* level = core ? core->CurrentLevel : nullptr;
        // Without a core or a current level the endless text is used, as it is for a level type
        // other than Gravity and Space.
        const Level::TypeEnum type = level ? level->Type : Level::TypeEnum::Endless;
        text->TranslationID(type == Level::TypeEnum::Gravity ? "level_prep_gravity"
                            : type == Level::TypeEnum::Space ? "level_prep_space"
                                                             : "level_prep_endless");
    }
}

void UIMenu::_HidePrepPanel() {
    eng::Node* panelNode =
        PlayingPrepInstructionsMenu.Get() ? PlayingPrepInstructionsMenu.Get()->node() : nullptr;
    // A panel that is already hidden is left alone, and neither counter is raised.
    if (!panelNode || !panelNode->ActiveSelf()) return;
    // Its springs stop with the node and would go on when it shows again: end their say.
    _BeginScreenAnimation(panelNode);
    // The generation guards only the rotation and the final hiding. The start of the level is
    // guarded by the session, so that has to change as well, or a leftover spring could still
    // start it.
    ++_prepPanelSession;
    panelNode->SetActive(false);
}

// Tips the panel away with a spring and starts the level on the way. Once the preparation state
// has left Instruction, further presses are ignored.
void UIMenu::PlayingPrepInstructionsMenuOKButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Playing ||
        core->LevelPrepState() != PrepState::Instruction)
        return;
    auto* panel = PlayingPrepInstructionsMenu.Get();
    if (!panel) return;
    eng::Node* panelNode = panel->node();
    // Another press before the level starts takes over the rotation, which begins again from 0.
    // The older spring keeps running but no longer turns or hides the panel.
    const int generation = _BeginScreenAnimation(panelNode);
    const int session = _prepPanelSession;
    auto target = panelNode->ref();
    QorSpring::New(panelNode)
        .From(0.0f)
        .To(31.0f)
        .OnUpdate(eng::Bind(this,
                            [target, generation, session](UIMenu& menu, float t) {
                                auto* n = target.Get();
                                if (!n) return;
                                // Only the turning depends on the generation. The start below is
                                // left outside this test, so an older spring of the same showing
                                // can still make it and repeated presses do not put it off.
                                if (menu._IsCurrentAnimation(n, generation))
                                    n->localRotation =
                                        eng::math::AngleAxis(t, glm::vec3(0.0f, 0.0f, -1.0f));
                                auto* c = menu._gameCore.Get();
                                // The level starts while the panel is still tipping away, and only
                                // once, however many presses are tipping it.
                                if (c && t >= 18.0f && menu._prepPanelSession == session &&
                                    c->LevelPrepState() == PrepState::Instruction) {
                                    // Done is set before the start, so that later updates and
                                    // other springs fail the Instruction test: at 12 nothing
                                    // happens, at 18.4 the level starts, at 20 the state is
                                    // already Done.
                                    c->LevelPrepState(PrepState::Done);
                                    c->LevelStartAnimation();
                                }
                            }))
        .OnEnd(eng::Bind(this, [target, generation](UIMenu& menu) {
            auto* n = target.Get();
            // Only the newest animation may hide the panel; if it was shown again meanwhile, the
            // generation has moved on and it stays up.
            if (n && menu._IsCurrentAnimation(n, generation)) n->SetActive(false);
        }));
}
