#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/android/JavaValue.h"
#include "engine/scene/Event.h"

// One button of a native dialog: its caption and what pressing it does.
struct AlertAction {
    std::string Action;
    std::function<void()> Completion;  // may be empty
    AlertAction(std::string action, std::function<void()> completion = {})
        : Action(std::move(action)), Completion(std::move(completion)) {}
};

// A Java "android.content.DialogInterface$OnClickListener" backed by a C++ callback (made
// through the Android bridge). onClick ignores its dialog and button arguments.
class ButtonListner {
  public:
    static constexpr const char* INTERFACE = "android.content.DialogInterface$OnClickListener";
    explicit ButtonListner(std::function<void()> callback) : _callback(std::move(callback)) {}
    // The Java object to hand to the dialog builder.
    eng::JavaValue Proxy() const;
    void onClick() const {
        if (_callback) _callback();
    }

  private:
    std::function<void()> _callback;
};

// The one-time privacy notice and the native two-button dialog it uses.
class QorAlerts {
  public:
    static constexpr const char* PRIVACY_PROMPT_KEY = "qor_privacy_prompt";
    static constexpr const char* PRIVACY_TITLE = "Privacy";
    static const std::string PRIVACY_MESSAGE;

    // The buttons of the dialog shown last (in the runtime context).
    static std::optional<AlertAction>& _onConfirm();
    static std::optional<AlertAction>& _onOtherwise();

    // Shows the privacy notice once per installation: the store is marked at once, before
    // the player answers (so also when the game is closed with the dialog open).
    static void MaybePromptPrivacyPolicy();
    // A native dialog on Android (built on its user-interface thread); nothing elsewhere.
    // Without onConfirm the dialog gets a plain "OK".
    static void ShowAlert(const std::string& title, const std::string& message,
                          std::optional<AlertAction> onConfirm,
                          std::optional<AlertAction> onOtherwise);

    // Raised when a dialog has been shown, with its title, message and button captions.
    static eng::Event<const std::string&, const std::string&, const std::vector<std::string>&>
        AlertShown;

    // Makes every QorUmbrella start the privacy notice on its first frame. Idempotent; the
    // scene set-up calls it once.
    static void HookUmbrella();
};
