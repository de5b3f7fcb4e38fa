#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "services/OutsideServices.h"

// Records keep their fields in the order they were written.
using ServiceJson = nlohmann::ordered_json;

// Implementations of the outside services that only remember what was asked of them, for
// tests and the headless driver. Every call is kept in `calls` and also raised through
// `Recorded` as one JSON object shaped like a driver record ("type" plus its fields).
struct ServiceRecorder {
    static eng::Event<const ServiceJson&> Recorded;
    static void Emit(std::vector<ServiceJson>& calls, ServiceJson record);
};

// Height of a smart banner in pixels for the current screen: 32, 50 or 90 density-independent
// pixels for screens up to 400, up to 720 and above 720 of them, taking a portrait phone's
// width as 360 of them.
float SmartBannerHeightPixels();

class RecordingBannerAdService : public BannerAdService {
  public:
    std::vector<ServiceJson> calls;
    std::string appId;
    std::map<View, std::string> views;  // live views and their unit
    std::vector<AdRequest> loaded;      // every request loaded, in order

    void Initialize(const std::string& id) override;
    View CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void DestroyBannerView(View view) override;
    void LoadAd(View view, const AdRequest& request) override;
    float GetHeightInPixels(View view) const override;

  private:
    View _next = 0;
};

class RecordingVideoAdService : public VideoAdService {
  public:
    std::vector<ServiceJson> calls;
    std::map<std::string, bool> ready;  // placements not listed are ready
    ShowResult nextResult = ShowResult::Finished;

    ~RecordingVideoAdService() override { *_alive = false; }
    bool IsReady(const std::string& placement) override;
    // The result arrives one frame later (in the current world), as with a real video.
    void Show(const std::string& placement, ShowOptions options) override;

  private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class RecordingDataPrivacyService : public DataPrivacyService {
  public:
    std::string url;            // answered on success
    std::string failureReason;  // when not empty, every fetch fails with it
    int fetches = 0;

    explicit RecordingDataPrivacyService(std::string address = "") : url(std::move(address)) {}
    void FetchPrivacyUrl(std::function<void(const std::string&)> onSuccess,
                         std::function<void(const std::string&)> onFailure) override;
};

class RecordingAnalyticsService : public AnalyticsService {
  public:
    std::vector<ServiceJson> calls;
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;
};

class RecordingGameService : public GameServiceBackend {
  public:
    std::vector<ServiceJson> calls;
    void ShowLeaderboards() override;
    void ReportProgress(const std::vector<std::string>& identifiers,
                        const std::vector<int>& percentages) override;
    void ReportScore(const std::string& identifier, int64_t score) override;
    void RequestReview() override;
};

// Parameters as a JSON object, values in their own types.
ServiceJson AnalyticsParametersJson(const std::vector<AnalyticsParameter>& parameters);
