/*
 * Shows Android's native alert dialog with one or two buttons, and uses it for a privacy notice
 * that a stored flag keeps from returning. HookUmbrella ties the notice to QorUmbrella's first
 * frame. MaybePromptPrivacyPolicy then checks the flag and calls ShowAlert, which keeps the
 * buttons in per-context values and posts the building of the dialog to Android's user-interface
 * thread. Presses come back to C++ through ButtonListner's proxy.
 */
#include "services/QorAlerts.h"

#include "engine/android/AndroidBridge.h"
#include "engine/scene/Subscription.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/ContextValue.h"
#include "engine/system/Platform.h"
#include "locale/QorUmbrella.h"
#include "services/QorUtils.h"

const std::string QorAlerts::PRIVACY_MESSAGE =
    "We don't collect your personal data in this game. However, our ads suppliers may use them "
    "to personalize ads for you. You'll find links to their privacy policies in our Privacy "
    "Policy.\n\nYou can opt-out personalized ads in settings.";

namespace {
// ShowAlert fills both values, and its posted callback reads them back when it builds the dialog.
// A new alert overwrites both, so no second button is left over from an earlier one.
eng::ContextValue<std::optional<AlertAction>> g_onConfirm;
eng::ContextValue<std::optional<AlertAction>> g_onOtherwise;
}  // namespace

std::optional<AlertAction>& QorAlerts::_onConfirm() {
    return g_onConfirm.Get();
}
std::optional<AlertAction>& QorAlerts::_onOtherwise() {
    return g_onOtherwise.Get();
}
eng::Event<const std::string&, const std::string&, const std::vector<std::string>&>
    QorAlerts::AlertShown;

// The lambda holds its own copy of the listener, since the ButtonListner objects made in ShowAlert
// are temporaries that are gone long before the player presses a button. The empty JavaValue
// stands for the void result of Java's onClick.
eng::JavaValue ButtonListner::Proxy() const {
    ButtonListner self = *this;
    return eng::AndroidBridge::Current().Proxy(
        INTERFACE, [self](const std::string& method, const eng::AndroidBridge::Args&) {
            if (method == "onClick") self.onClick();
            return eng::JavaValue{};
        });
}

void QorAlerts::MaybePromptPrivacyPolicy() {
    auto& store = eng::KeyValueStore::Current();
    // A missing key reads as 0, so a fresh store prompts; any other stored value suppresses the
    // notice.
    if (store.GetInt(PRIVACY_PROMPT_KEY, 0) != 0) return;
    ShowAlert(PRIVACY_TITLE, PRIVACY_MESSAGE, AlertAction("OK"), AlertAction("Privacy Policy", [] {
                  QorUtils::OpenURL(QorUtils::SOLVANE_PRIVACY_URL);
              }));
    store.SetInt(PRIVACY_PROMPT_KEY, 1);
}

void QorAlerts::ShowAlert(const std::string& title, const std::string& message,
                          std::optional<AlertAction> onConfirm,
                          std::optional<AlertAction> onOtherwise) {
    // The buttons are stored before the platform check, so _onConfirm and _onOtherwise reflect the
    // latest request on platforms without the dialog too.
    _onConfirm() = onConfirm ? std::move(onConfirm) : std::optional<AlertAction>(AlertAction("OK"));
    _onOtherwise() = std::move(onOtherwise);
    if (eng::Platform::Current() != eng::RuntimePlatform::Android) return;

    auto& bridge = eng::AndroidBridge::Current();
    eng::JavaValue activity = bridge.CurrentActivity();
    // Title and message are captured by value because the callback may run after ShowAlert has
    // returned and its reference parameters are gone.
    bridge.RunOnUiThread(activity, [activity, title, message] {
        auto& b = eng::AndroidBridge::Current();
        eng::JavaValue builder = b.New("android/app/AlertDialog$Builder", {activity});
        b.Call(builder, "setTitle", {title});
        b.Call(builder, "setMessage", {message});
        std::vector<std::string> buttons;
        const AlertAction confirm = _onConfirm() ? *_onConfirm() : AlertAction("OK");
        b.Call(builder, "setPositiveButton",
               {confirm.Action, ButtonListner(confirm.Completion).Proxy()});
        buttons.push_back(confirm.Action);
        // A second action with an empty caption counts as none, so the dialog then has only the
        // confirm button.
        if (_onOtherwise() && !_onOtherwise()->Action.empty()) {
            b.Call(builder, "setCancelable", {true});
            b.Call(builder, "setNegativeButton",
                   {_onOtherwise()->Action, ButtonListner(_onOtherwise()->Completion).Proxy()});
            buttons.push_back(_onOtherwise()->Action);
        }
        eng::JavaValue dialog = b.Call(builder, "create");
        b.Call(dialog, "show");
        // Raised once the dialog is up, not when it is answered. The captions hold the confirm
        // button first, then the second if there is one: {"OK", "Privacy Policy"} for the privacy
        // notice.
        AlertShown.Invoke(title, message, buttons);
    });
}

namespace {
// The umbrella hook of one game session: it stops listening when the session's context ends,
// so a game that never asked for the notice does not get it from an earlier one.
eng::ContextValue<eng::Subscription> g_umbrellaHook;
}  // namespace

void QorAlerts::HookUmbrella() {
    eng::Subscription& hook = g_umbrellaHook.Get();
    // An active hook is kept, since a second subscription would call MaybePromptPrivacyPolicy
    // twice per first frame.
    if (hook.Active()) return;
    hook = QorUmbrella::FirstFrame.Subscribe([](QorUmbrella&) { MaybePromptPrivacyPolicy(); });
}
