/*
 * Stands in for the advert, analytics, privacy and game services by writing down the requests it
 * gets and answering from preset fields. Most calls go through ServiceRecorder::Emit, which
 * appends a JSON record to the service's own list and announces it to listeners. A video's result
 * is the one answer that comes later, through a system added to the current world.
 */
#include "services/RecordingServices.h"

#include <algorithm>
#include <memory>

#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "services/BuildSettings.h"

eng::Event<const ServiceJson&> ServiceRecorder::Recorded;

void ServiceRecorder::Emit(std::vector<ServiceJson>& calls, ServiceJson record) {
    // Stored before it is announced, so a listener that looks at the service's list finds the new
    // record there.
    calls.push_back(record);
    Recorded.Invoke(calls.back());
}

// A full-width banner's height goes by the screen's height as it is held: 32 dp up to 400 dp,
// 50 dp up to 720 dp, 90 dp above. The density takes the screen's short side as 360 dp, so a
// phone held upright gets 50 dp (90 dp when tall), and held sideways, where its height is the
// short side, 32 dp: a tall banner there would take a quarter of the screen.
float SmartBannerHeightPixels() {
    // The lower bound of 1 keeps the density above zero for a screen of size 0, as heightDp
    // divides by it.
    const float shortSide =
        float(std::max(1, std::min(eng::Screen::Width(), eng::Screen::Height())));
    const float density = shortSide / 360.0f;
    const float heightDp = float(std::max(1, eng::Screen::Height())) / density;
    // 1080 by 1920 upright: density 3, 640 dp high, so 50 dp or 150 pixels. The same screen held
    // sideways is 360 dp high and gets 32 dp or 96 pixels. At 1080 by 2400 it is 800 dp, giving 90
    // dp or 270 pixels.
    const float bannerDp = heightDp <= 400 ? 32.0f : heightDp <= 720 ? 50.0f : 90.0f;
    return bannerDp * density;
}

// ---- banner ----

void RecordingBannerAdService::Initialize(const std::string& id) {
    appId = id;
    ServiceRecorder::Emit(calls, {{"type", "ad"}, {"op", "initialize"}, {"appId", id}});
}

BannerAdService::View RecordingBannerAdService::CreateBannerView(const std::string& adUnitId,
                                                                 AdSize, AdPosition) {
    // The counter only goes up, so the number of a destroyed view is not handed out again.
    const View v = ++_next;
    views[v] = adUnitId;
    // Creating and destroying views is added to the list directly, without raising Recorded.
    calls.push_back({{"op", "create"}, {"view", v}, {"adUnit", adUnitId}});
    return v;
}

void RecordingBannerAdService::DestroyBannerView(View view) {
    views.erase(view);
    calls.push_back({{"op", "destroy"}, {"view", view}});
}

void RecordingBannerAdService::LoadAd(View view, const AdRequest& request) {
    loaded.push_back(request);
    // Starts as an object so that a request without extras is recorded as {} and not as null.
    ServiceJson extras = ServiceJson::object();
    for (const auto& [k, v] : request.extras) extras[k] = v;
    // The count check comes before views[view] because indexing an unknown view would insert it,
    // and GetHeightInPixels would then report a height for it.
    ServiceRecorder::Emit(calls, {{"type", "ad"},
                                  {"op", "banner"},
                                  {"view", view},
                                  {"adUnit", views.count(view) ? views[view] : ""},
                                  {"testDevices", request.testDevices},
                                  {"extras", extras}});
}

float RecordingBannerAdService::GetHeightInPixels(View view) const {
    // A view that was never created or is already destroyed has height 0.
    return views.count(view) ? SmartBannerHeightPixels() : 0.0f;
}

// ---- video ----

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    // Covers values outside the enum, which count as a failure.
    return "Failed";
}

bool ParseShowResult(const std::string& name, ShowResult& out) {
    // Compares against ShowResultName, so both directions share one set of names. The match is
    // case-sensitive, and out stays untouched when nothing matches.
    for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
        if (name == ShowResultName(r)) {
            out = r;
            return true;
        }
    return false;
}

bool RecordingVideoAdService::IsReady(const std::string& placement) {
    auto it = ready.find(placement);
    // A placement without an entry in ready counts as ready; only an explicit false makes it
    // unavailable.
    const bool answer = it == ready.end() || it->second;
    ServiceRecorder::Emit(
        calls, {{"type", "ad"}, {"op", "ready"}, {"placement", placement}, {"result", answer}});
    return answer;
}

void RecordingVideoAdService::Show(const std::string& placement, ShowOptions options) {
    ServiceRecorder::Emit(calls, {{"type", "ad"}, {"op", "show"}, {"placement", placement}});
    // Taken now, so a change to nextResult before the next frame affects later videos, not this
    // one.
    const ShowResult result = nextResult;
    eng::World* world = eng::World::Current();
    // Without a world there is no frame to wait for: the show is recorded, but no result follows
    // and the callback is not called.
    if (!world) return;
    // One frame later: the system runs at the start of the next frame (the first start of a
    // frame after this call) and then removes itself.
    auto id = std::make_shared<int>(0);
    // A local pointer for the lambda to capture in place of the service itself. It may be followed
    // only while *alive is true.
    auto* calls = &this->calls;
    auto alive = _alive;  // the service may be replaced before the frame comes
    *id = world->AddSystem(eng::World::Phase::PreUpdate, [=]() {
        world->RemoveSystem(*id);
        // The flag guards only the record, which lives in the service. The callback was copied
        // with the options, so the caller gets its result even if the service is gone.
        if (*alive)
            ServiceRecorder::Emit(*calls, {{"type", "ad"},
                                           {"op", "result"},
                                           {"placement", placement},
                                           {"result", ShowResultName(result)}});
        if (options.resultCallback) options.resultCallback(result);
    });
}

// ---- data privacy ----

void RecordingDataPrivacyService::FetchPrivacyUrl(
    std::function<void(const std::string&)> onSuccess,
    std::function<void(const std::string&)> onFailure) {
    ++fetches;
    // A set failureReason wins over a configured url, and an empty url fails too. Either callback
    // runs before this method returns, and each may be left empty.
    if (!failureReason.empty() || url.empty()) {
        if (onFailure) onFailure(failureReason.empty() ? "no address configured" : failureReason);
        return;
    }
    if (onSuccess) onSuccess(url);
}

// ---- analytics ----

ServiceJson AnalyticsParametersJson(const std::vector<AnalyticsParameter>& parameters) {
    ServiceJson params = ServiceJson::object();
    for (const auto& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    return params;
}

void RecordingAnalyticsService::LogEvent(const std::string& name,
                                         const std::vector<AnalyticsParameter>& parameters) {
    ServiceRecorder::Emit(
        calls,
        {{"type", "analytics"}, {"name", name}, {"params", AnalyticsParametersJson(parameters)}});
}

// ---- game services ----

void RecordingGameService::ShowLeaderboards() {
    // The op texts of the first three methods follow QorGameCenter's names (Show, Report,
    // ReportLeaderboard), not those of the backend methods here.
    ServiceRecorder::Emit(calls, {{"type", "gameservice"}, {"op", "Show"}});
}

void RecordingGameService::ReportProgress(const std::vector<std::string>& identifiers,
                                          const std::vector<int>& percentages) {
    ServiceRecorder::Emit(calls, {{"type", "gameservice"},
                                  {"op", "Report"},
                                  {"ids", identifiers},
                                  {"percentages", percentages}});
}

void RecordingGameService::ReportScore(const std::string& identifier, int64_t score) {
    ServiceRecorder::Emit(calls, {{"type", "gameservice"},
                                  {"op", "ReportLeaderboard"},
                                  {"id", identifier},
                                  {"score", score}});
}

void RecordingGameService::RequestReview() {
    ServiceRecorder::Emit(calls, {{"type", "gameservice"}, {"op", "RequestReview"}});
}
