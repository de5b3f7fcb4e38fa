/*
 * Stands in for the outside services without a network: events become JSON lines in files, and
 * adverts become nodes built in the current world. Each analytics or game-service call ends in
 * AppendLine, which opens and closes the file every time. The banner service owns at most one
 * strip, found by its view number: create it first, then load a text into it. The video service
 * runs one card at a time, from Show through a per-frame Tick to End, which removes the card and
 * reports the result. InstallLocalServices puts them all in place.
 */
#include "services/LocalServices.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "engine/system/FilePath.h"
#include "engine/system/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizedText.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"
#include "services/BuildSettings.h"
#include "services/HouseBannerStrip.h"
#include "services/QorAlerts.h"
#include "services/RecordingServices.h"
#include "services/Services.h"

namespace {

// Wall-clock time with a fraction; if the system clock is set back, a later line can carry an
// earlier time.
double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Appends one line; warns once per file when it cannot.
void AppendLine(const std::string& path, const std::string& line, bool& warned) {
    // The folder is created on demand, so neither it nor the file has to exist before the first
    // record.
    const std::string folder = eng::FilePath::Parent(path);
    if (!folder.empty()) eng::FilePath::CreateDirectories(folder);
    bool written = false;
    if (std::FILE* out = std::fopen(path.c_str(), "ab")) {
        written = std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
                  std::fputc('\n', out) != EOF;
        // Buffered data may reach the disk only at closing, so a failing fclose counts as a failed
        // write. It stands first in the condition so that the file is closed even when the write
        // has already failed.
        written = std::fclose(out) == 0 && written;
    }
    // The flag belongs to the calling service and silences only the warning; later calls still
    // attempt the write.
    if (!written && !warned) {
        warned = true;
        eng::Log::Warning("Cannot write to " + path + "; further events are dropped");
    }
}

// The anchors are fractions of the parent and the offsets are zero, so the rectangle scales with
// it: {0.1, 0.55} to {0.9, 0.7} covers 80% of the parent's width and 15% of its height.
eng::Node* MakeRect(eng::Node* parent, const std::string& name, glm::vec2 aMin, glm::vec2 aMax) {
    eng::Node* n = parent->CreateChild(name);
    auto* r = n->AddComponent<eng::RectTransform>();
    r->SetAnchorsAndOffsets(aMin, aMax, {0, 0}, {0, 0});
    return n;
}

eng::Label* AddText(eng::Node* n, const std::string& text, int size) {
    auto* l = n->AddComponent<eng::Label>();
    l->text = text;
    l->fontSize = size;
    l->alignment = eng::Label::Alignment::MiddleCenter;
    l->color = {1, 1, 1, 1};
    l->richText = false;
    return l;
}

}  // namespace

// ---- analytics ----

LocalAnalyticsService::LocalAnalyticsService(std::string path) : _path(std::move(path)) {}

void LocalAnalyticsService::LogEvent(const std::string& name,
                                     const std::vector<AnalyticsParameter>& parameters) {
    ServiceJson line{
        {"time", UnixSeconds()}, {"name", name}, {"params", AnalyticsParametersJson(parameters)}};
    AppendLine(_path, line.dump(), _warned);
}

// ---- game services ----

LocalGameService::LocalGameService(std::string path) : _path(std::move(path)) {}

// Records of four kinds share this file and are told apart by "op", whose values differ from some
// method names: ReportProgress writes "Report" and ReportScore writes "ReportLeaderboard".
void LocalGameService::Append(const std::string& line) {
    AppendLine(_path, line, _warned);
}

void LocalGameService::ShowLeaderboards() {
    eng::Log::Message("Leaderboards are kept in " + _path);
    Append(ServiceJson{{"time", UnixSeconds()}, {"op", "Show"}}.dump());
}

void LocalGameService::ReportProgress(const std::vector<std::string>& identifiers,
                                      const std::vector<int>& percentages) {
    Append(ServiceJson{{"time", UnixSeconds()},
                       {"op", "Report"},
                       {"ids", identifiers},
                       {"percentages", percentages}}
               .dump());
}

void LocalGameService::ReportScore(const std::string& identifier, int64_t score) {
    Append(ServiceJson{
        {"time", UnixSeconds()}, {"op", "ReportLeaderboard"}, {"id", identifier}, {"score", score}}
               .dump());
}

void LocalGameService::RequestReview() {
    Append(ServiceJson{{"time", UnixSeconds()}, {"op", "RequestReview"}}.dump());
}

// ---- data privacy ----

void LocalDataPrivacyService::FetchPrivacyUrl(std::function<void(const std::string&)> onSuccess,
                                              std::function<void(const std::string&)> onFailure) {
    // Either callback may be empty, and the one chosen runs before this method returns.
    if (_url.empty()) {
        if (onFailure) onFailure("no data-privacy page address is configured");
        return;
    }
    if (onSuccess) onSuccess(_url);
}

// ---- house banner ----

BannerAdService::View HouseBannerAdService::CreateBannerView(const std::string&, AdSize,
                                                             AdPosition) {
    if (_view) DestroyBannerView(_view);
    // Counting up before use makes the first view 1, so 0 stays free for "no view", and a number
    // from a replaced banner no longer matches _view.
    _view = ++_next;
    eng::World* world = eng::World::Current();
    // Without a world the caller still gets a view number, and a height for it, but there is no
    // strip and LoadAd does nothing.
    if (!world) return _view;
    eng::Node* root = world->CreateNode("HouseBanner");
    root->AddComponent<eng::Canvas>()->sortingOrder = SORTING_ORDER;
    eng::Node* strip = root->CreateChild("Strip");
    auto* rect = strip->AddComponent<eng::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    // With the pivot on the bottom edge the strip grows upwards when its height changes. The zero
    // width in sizeDelta adds nothing to the full width given by the anchors.
    rect->pivot = {0.5f, 0};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, SmartBannerHeightPixels()};
    strip->AddComponent<eng::Image>()->color = {0.12f, 0.16f, 0.24f, 1.0f};
    eng::Node* text = MakeRect(strip, "Text", {0, 0}, {1, 1});
    // This font size is provisional: HouseBannerStrip's Update replaces it, and the strip's
    // height, to follow the screen.
    AddText(text, "", int(SmartBannerHeightPixels() * 0.3f))->raycastTarget = false;
    text->AddComponent<QorLocalizedText>();
    strip->AddComponent<HouseBannerStrip>();
    _node = root->ref();
    return _view;
}

namespace {
// House adverts speak the game's language; without a table (or the id) they use English.
std::string HouseText(const char* id, const char* english) {
    auto asset = QorUmbrella::MainLocalizationAsset();
    std::string text = asset ? asset->GetText(id, QorSettings::GetLanguage()) : std::string();
    return text.empty() ? english : text;
}
}  // namespace

void HouseBannerAdService::DestroyBannerView(View view) {
    // An outdated number or 0 is ignored, so a late call cannot remove the banner that replaced
    // the caller's own.
    if (view != _view || !_view) return;
    if (eng::Node* n = _node.Get()) n->world()->Destroy(n);
    _node.Reset();
    _view = 0;
}

void HouseBannerAdService::LoadAd(View view, const AdRequest&) {
    if (view != _view) return;
    eng::Node* n = _node.Get();
    if (!n) return;
    // House adverts carry no tracking, so the consent flag changes nothing here.
    eng::Node* text = n->Find("Strip/Text");
    // _loads is not reset with the view, so reloads that create a new banner still alternate: load
    // 0 shows the store line, load 1 the friend line, load 2 the store line again.
    const bool more = _loads % 2 == 0;
    const char* id = more ? "house_banner_more" : "house_banner_friend";
    const char* english =
        more ? "More puzzles from Solvane: solvane.com" : "Enjoying Zindle? Tell a friend!";
    if (auto* label = text ? text->GetComponent<eng::Label>() : nullptr)
        label->text = HouseText(id, english);
    // The strip stays up while the player changes the language, so its line follows the
    // setting as the screens' texts do, with the language's font.
    if (auto* localized = text ? text->GetComponent<QorLocalizedText>() : nullptr) {
        localized->TranslationID(id);
        // The lambda outlives this call but may keep the bare pointer, because english points to a
        // string literal, which lasts as long as the program.
        localized->GetTextFunc([english](const std::string& translated) {
            return translated.empty() ? std::string(english) : translated;
        });
    }
    // The maker's other games, or the game's own page to pass on.
    if (eng::Node* strip = n->Find("Strip"))
        if (auto* s = strip->GetComponent<HouseBannerStrip>())
            s->Link = more ? "store" : BuildSettings::GAME_PAGE_URL;
    ++_loads;
}

float HouseBannerAdService::GetHeightInPixels(View view) const {
    return view && view == _view ? SmartBannerHeightPixels() : 0.0f;
}

// ---- house video ----

HouseVideoAdService::HouseVideoAdService(float seconds) : _seconds(seconds) {}

HouseVideoAdService::~HouseVideoAdService() {
    // The stored world is compared with the current one before it is used, since the pointer may
    // outlive the world it was taken from.
    if (_system && _world && eng::World::Current() == _world) _world->RemoveSystem(_system);
}

bool HouseVideoAdService::IsReady(const std::string&) {
    return !_showing;
}

void HouseVideoAdService::Show(const std::string& placement, ShowOptions options) {
    eng::World* world = eng::World::Current();
    // A refused request is answered at once with Failed and leaves a running card, its countdown
    // and its callback untouched.
    if (_showing || !world) {
        if (options.resultCallback) options.resultCallback(ShowResult::Failed);
        return;
    }
    _showing = true;
    _world = world;
    _options = std::move(options);
    _secondsLeft = _seconds;

    eng::Node* root = world->CreateNode("HouseVideo");
    root->AddComponent<eng::Canvas>()->sortingOrder = SORTING_ORDER;
    eng::Node* card = MakeRect(root, "Card", {0, 0}, {1, 1});
    card->AddComponent<eng::Image>()->color = {0.05f, 0.07f, 0.12f, 1.0f};
    AddText(MakeRect(card, "Title", {0.1f, 0.55f}, {0.9f, 0.7f}), "Zindle", 64);
    AddText(MakeRect(card, "Message", {0.1f, 0.42f}, {0.9f, 0.55f}),
            placement == "rewardedVideo"
                ? HouseText("house_video_reward", "Watch to the end for more time")
                : HouseText("house_video_thanks", "Thanks for playing"),
            32);
    eng::Node* countdown = MakeRect(card, "Countdown", {0.1f, 0.3f}, {0.9f, 0.4f});
    AddText(countdown, "", 40);
    eng::Node* close = MakeRect(card, "Close", {0.82f, 0.9f}, {0.97f, 0.97f});
    close->AddComponent<eng::Image>()->color = {1, 1, 1, 0.2f};
    AddText(close, "X", 40);
    // The button and the per-frame system hold only weak references, so neither keeps the service
    // alive, and both do nothing once it is gone. While a call runs, the locked pointer keeps the
    // service in existence.
    std::weak_ptr<HouseVideoAdService> weak = weak_from_this();
    auto* button = close->AddComponent<eng::Button>();
    button->onClick.Add([weak] {
        if (auto self = weak.lock()) self->Close();
    });
    _card = root->ref();
    _countdown = countdown->ref();

    // Fills the label now, as the first Tick comes only in a later frame and the text would be
    // empty until then.
    UpdateCountdown();
    // The countdown runs from the next frame on, in the frame's input phase (so the back
    // key of that frame is seen). The service must be owned by a shared_ptr to tick.
    _system = world->AddSystem(eng::World::Phase::PreUpdate, [weak] {
        if (auto self = weak.lock()) self->Tick();
    });
}

void HouseVideoAdService::UpdateCountdown() {
    if (eng::Node* c = _countdown.Get())
        if (auto* l = c->GetComponent<eng::Label>()) {
            std::string text = HouseText("house_video_closes_in", "Closes in {0}");
            // Rounding up shows whole seconds still to run: 5.0 and 4.2 both give 5, 0.3 gives 1,
            // and 0 appears only when the time is used up. The lower bound keeps an overshooting
            // last frame from showing a negative number.
            const std::string n = std::to_string(int(std::ceil(std::max(0.0f, _secondsLeft))));
            if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, n);
            l->text = text;
        }
}

void HouseVideoAdService::Tick() {
    if (!_showing) return;
    // The back key is looked at before the time is reduced, so a press in the frame that would end
    // the countdown counts as Skipped.
    if (_world->input().BackPressed()) {
        End(ShowResult::Skipped);
        return;
    }
    _secondsLeft -= _world->FrameDeltaTime();
    UpdateCountdown();
    // Repeated subtraction of frame times leaves small rounding errors; the tolerance stops a tiny
    // remainder from holding the card for one more frame.
    if (_secondsLeft <= 1e-6f) End(ShowResult::Finished);
}

void HouseVideoAdService::Close() {
    if (_showing) End(ShowResult::Skipped);
}

// Every way of ending a shown card comes through here. Callers check _showing first, so a card
// reports one result.
void HouseVideoAdService::End(ShowResult result) {
    _showing = false;
    if (_world && _system) _world->RemoveSystem(_system);
    _system = 0;
    if (eng::Node* n = _card.Get()) n->world()->Destroy(n);
    _card.Reset();
    _countdown.Reset();
    // The callback is moved out and called last, when the state is already cleared. It may
    // therefore call Show again: _showing is false, and the new card's options are not wiped by
    // the reset below.
    auto callback = std::move(_options.resultCallback);
    _options = {};
    if (callback) callback(result);
}

void InstallLocalServices(const std::string& dataFolder) {
    using eng::FilePath;
    Services::SetAnalytics(
        std::make_shared<LocalAnalyticsService>(FilePath::Join(dataFolder, "analytics.jsonl")));
    Services::SetGameService(
        std::make_shared<LocalGameService>(FilePath::Join(dataFolder, "gameservice.jsonl")));
    Services::SetDataPrivacy(
        std::make_shared<LocalDataPrivacyService>(BuildSettings::DATA_PRIVACY_PAGE_URL));
    Services::SetBanner(std::make_shared<HouseBannerAdService>());
    // Shared ownership is required here: the card's button and countdown reach the service through
    // weak_from_this, which yields nothing for an object not held by a shared_ptr.
    Services::SetVideo(std::make_shared<HouseVideoAdService>(BuildSettings::HOUSE_VIDEO_SECONDS));
    // The notice is only a native dialog on Android, but every build marks it shown.
    QorAlerts::HookUmbrella();
}
