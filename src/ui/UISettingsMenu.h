#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Node;
}  // namespace eng

// The settings screen: a panel over the main menu (the game stays in its Main state) with a
// switch for each of the player's settings (sound, vibration where the device has a
// vibrator, colour symbols, reduced motion), a row that opens the language screen, and a
// close button. The switches store through PlayerSettings and show what is stored, whoever
// changed it (the driver's `setting` command too).
//
// Button keys for SettingsMenuButtonPressed: "Sound", "Vibration", "Symbols",
// "ReducedMotion", "Languages", "Back".
class UISettingsMenu : public eng::ComponentOf<UISettingsMenu> {
  public:
    // The switch captions ("ON"/"OFF"), by row.
    eng::Ref<eng::Label> SoundSwitchText;
    eng::Ref<eng::Label> VibrationSwitchText;
    eng::Ref<eng::Label> SymbolsSwitchText;
    eng::Ref<eng::Label> ReducedMotionSwitchText;
    // The vibration row, hidden where the device cannot vibrate.
    eng::Ref<eng::Node> VibrationRow;
    // Opens the language screen from the main menu (the menu controller's own path there).
    std::function<void()> OpenLanguages;

    // Opens the panel; only on the main menu.
    void Open();
    void Close();
    bool IsOpen() const;
    void SettingsMenuButtonPressed(const std::string& key);

    void Awake() override;
    void Update() override;

  private:
    void _Refresh();
    int _generation = 0;
    bool _hasVibrator = false;  // asked when the panel opens
};
