/*
 * Builds a text strip under its own node and shows one translated message at a time, holding it,
 * fading it and then hiding it. The static calls find the UIToast in the current world and hand
 * over to ShowMessage, which restarts the age that Update advances. A new message replaces the one
 * on screen; nothing is queued.
 */
#include "ui/UIToast.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizedText.h"

namespace {
const glm::vec4 kStrip{0.10f, 0.12f, 0.17f, 0.88f};
const glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};

UIToast* Find() {
    eng::World* world = eng::World::Current();
    return world ? world->FindComponent<UIToast>() : nullptr;
}

std::string ReplaceArgument(std::string text, const std::string& mark,
                            const std::string& argument) {
    // The search resumes after the inserted text, so an argument that itself contains the mark is
    // not expanded again, which would never end.
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + argument.size()))
        text.replace(at, mark.size(), argument);
    return text;
}
}  // namespace

bool UIToast::Show(const std::string& translationId, const std::string& argument,
                   const std::string& argument2) {
    UIToast* toast = Find();
    // False tells the caller that nothing was shown, so it can try again later, as UIStoreNotice
    // does.
    if (!toast) return false;
    toast->ShowMessage(translationId, argument, argument2);
    return true;
}

bool UIToast::ShowOnce(const std::string& translationId, const std::string& argument) {
    UIToast* toast = Find();
    if (!toast) return false;
    // Only the first insertion of an id shows the message. A repeat still returns true, even with
    // a different argument.
    if (toast->_shownOnce.insert(translationId).second) toast->ShowMessage(translationId, argument);
    return true;
}

void UIToast::Awake() {
    _Build();
}

// The strip: a fixed-width box low on the screen, between the main menu's bottom row and the
// won screen's lowest buttons, with the text inside a margin. Two lines fit (a message and,
// below it, a path).
void UIToast::_Build() {
    // ShowMessage calls this as well, so a message can arrive before Awake; this test prevents a
    // second strip.
    if (_box.Get()) return;
    eng::Node* self = node();
    eng::World* w = world();
    if (!self || !w) return;
    eng::Node* box = w->CreateNode("Toast", self);
    auto* rect = box->AddComponent<eng::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.0f};
    rect->anchoredPosition = {0.0f, 352.0f};
    rect->sizeDelta = {980.0f, 150.0f};
    auto* background = box->AddComponent<eng::Image>();
    background->color = kStrip;
    background->raycastTarget = false;

    eng::Node* textNode = w->CreateNode("ToastText", box);
    auto* textRect = textNode->AddComponent<eng::RectTransform>();
    textRect->anchorMin = {0.0f, 0.0f};
    textRect->anchorMax = {1.0f, 1.0f};
    // The anchors span the box, so the negative size is a margin: 980 - 60 = 920 wide and 150 - 12
    // = 138 high.
    textRect->sizeDelta = {-60.0f, -12.0f};
    auto* label = textNode->AddComponent<eng::Label>();
    label->fontSize = 40;
    label->color = kText;
    label->alignment = eng::Label::Alignment::MiddleCenter;
    label->raycastTarget = false;
    label->richText = false;
    auto* text = textNode->AddComponent<QorLocalizedText>();

    _box = box->ref();
    _background = eng::RefOf(background);
    _label = eng::RefOf(label);
    _text = eng::RefOf(text);
    box->SetActive(false);
}

void UIToast::ShowMessage(const std::string& translationId, const std::string& argument,
                          const std::string& argument2) {
    _Build();
    eng::Node* box = _box.Get();
    QorLocalizedText* text = _text.Get();
    if (!box || !text) return;
    _id = translationId;
    _argument = argument;
    _age = 0.0f;
    text->TranslationID(translationId);
    // The arguments are captured by copy, since the function may run after the caller's strings
    // are gone.
    text->GetTextFunc([argument, argument2](const std::string& t) {
        return ReplaceArgument(ReplaceArgument(t, "{0}", argument), "{1}", argument2);
    });
    // An earlier message may have left the colours partly faded.
    _SetAlpha(1.0f);
    box->SetActive(true);
}

bool UIToast::IsShowing() const {
    const eng::Node* box = _box.Get();
    return box && box->ActiveSelf();
}

const std::string& UIToast::CurrentId() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    return IsShowing() ? _id : none;
}

void UIToast::_SetAlpha(float alpha) {
    // Scales the constant's alpha, not the current one, so repeated calls do not compound: 0.88 at
    // half strength is 0.44.
    if (auto* background = _background.Get()) background->color.a = kStrip.a * alpha;
    if (auto* label = _label.Get()) label->color.a = kText.a * alpha;
}

void UIToast::Update() {
    if (!IsShowing()) return;
    eng::World* w = world();
    _age += w ? w->FrameDeltaTime() : 0.0f;
    const float fadeStart = std::max(0.0f, ShowSeconds);
    // The small floor keeps the division below from dividing by zero when FadeSeconds is zero or
    // negative.
    const float fade = std::max(0.0001f, FadeSeconds);
    if (_age >= fadeStart + fade) {
        if (eng::Node* box = _box.Get()) box->SetActive(false);
        _id.clear();
        return;
    }
    // If ShowSeconds were 3 and FadeSeconds 0.5, an age of 3.25 would give 1 - 0.25/0.5 = 0.5.
    _SetAlpha(_age <= fadeStart ? 1.0f : 1.0f - (_age - fadeStart) / fade);
}
