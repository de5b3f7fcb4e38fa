/*
 * Opens and closes a panel by scaling its node with a spring, and turns button keys into changes
 * of the stored settings. Open and Close each take a new _generation number, and a spring's
 * callbacks act only while their number is current, so an older animation cannot disturb a newer
 * one. The labels are copied from the stored values on opening, after a toggle and on each Update.
 */
#include "ui/UISettingsMenu.h"

#include "anim/QorSpring.h"
#include "core/GameCore.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "locale/PlayerSettings.h"
#include "services/QorHaptics.h"
#include "ui/UIScene.h"

namespace {
void ShowSwitch(const eng::Ref<eng::Label>& label, bool on) {
    if (auto* l = label.Get()) l->text = on ? "ON" : "OFF";
}
}  // namespace

void UISettingsMenu::Awake() {
    PlayerSettings::Apply();
    // IsOpen reads this same active flag, so hiding the node is also what makes the menu start
    // closed.
    node()->SetActive(false);
}

bool UISettingsMenu::IsOpen() const {
    return node()->ActiveSelf();
}

void UISettingsMenu::Open() {
    GameCore* core = UIScene::FindGameCore();
    // While the closing spring runs the node is still active, so a call made then is ignored too.
    if (!core || core->GameState != GameCore::GameStateEnum::Main || IsOpen()) return;
    _hasVibrator = QorHaptics::DeviceHasVibrator();
    // Needs _hasVibrator from the line above, and runs before the node is shown so that captions
    // and vibration row are already right.
    _Refresh();
    eng::Node* n = node();
    const int generation = ++_generation;
    n->SetActive(true);
    if (PlayerSettings::ReducedMotion()) {
        // An animated close leaves the scale near zero, so the full size has to be restored here.
        n->localScale = glm::vec3(1.0f);
        return;
    }
    n->localScale = glm::vec3(0.0f);
    auto self = eng::RefOf(this);
    QorSpring::New(n).OnUpdate([self, generation](float t) {
        auto* menu = self.Get();
        if (menu && menu->_generation == generation) menu->node()->localScale = glm::vec3(t);
    });
}

void UISettingsMenu::Close() {
    if (!IsOpen()) return;
    eng::Node* n = node();
    const int generation = ++_generation;
    if (PlayerSettings::ReducedMotion()) {
        n->SetActive(false);
        return;
    }
    auto self = eng::RefOf(this);
    // The scale is 1 - t, so t = 0.25 gives 0.75. The node stays active until OnEnd.
    QorSpring::New(n)
        .Damping(QorSpring::NO_BOUNCE_DAMPING)
        .OnUpdate([self, generation](float t) {
            auto* menu = self.Get();
            if (menu && menu->_generation == generation)
                menu->node()->localScale = glm::vec3(1.0f - t);
        })
        .OnEnd([self, generation] {
            auto* menu = self.Get();
            if (menu && menu->_generation == generation) menu->node()->SetActive(false);
        });
}

void UISettingsMenu::SettingsMenuButtonPressed(const std::string& key) {
    if (!IsOpen()) return;
    using N = PlayerSettings::Name;
    if (key == "Sound") {
        PlayerSettings::Toggle(N::Sound);
    } else if (key == "Vibration") {
        // Without a vibrator the stored setting stays as it is, even if the key arrives.
        if (!_hasVibrator) return;
        PlayerSettings::Toggle(N::Vibration);
        // A vibration says it is on, as a sound would.
        QorHaptics::Play(eng::HapticPattern::Tap);
    } else if (key == "Symbols") {
        PlayerSettings::Toggle(N::Symbols);
    } else if (key == "ReducedMotion") {
        PlayerSettings::Toggle(N::ReducedMotion);
    } else if (key == "Languages") {
        // The language screen is reached from the main menu; the panel closes on the way.
        _generation++;
        // Hides at once, without the closing spring, and before the callback runs.
        node()->SetActive(false);
        if (OpenLanguages) OpenLanguages();
        return;
    } else if (key == "Back") {
        Close();
        return;
    } else {
        return;
    }
    _Refresh();
}

void UISettingsMenu::Update() {
    _Refresh();
}

void UISettingsMenu::_Refresh() {
    ShowSwitch(SoundSwitchText, PlayerSettings::Sound());
    ShowSwitch(VibrationSwitchText, PlayerSettings::Vibration());
    ShowSwitch(SymbolsSwitchText, PlayerSettings::Symbols());
    ShowSwitch(ReducedMotionSwitchText, PlayerSettings::ReducedMotion());
    if (eng::Node* row = VibrationRow.Get())
        if (row->ActiveSelf() != _hasVibrator) row->SetActive(_hasVibrator);
}
