#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// What the game needs from the services outside it: adverts, the advert partner's
// data-privacy page, analytics and the game-service backend. Each is an interface with a
// recording implementation (tests, headless driver) and a local one (desktop and web
// builds); Services (Services.h) holds the ones in use.

// ---- banner adverts ----

enum class AdSize { SmartBanner };  // full screen width, height chosen by the service
enum class AdPosition { Bottom };

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::pair<std::string, std::string>> extras;  // in the order added

    AdRequest& AddTestDevice(std::string id) {
        testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequest& AddExtra(std::string key, std::string value) {
        extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

class BannerAdService {
  public:
    using View = int;  // 0 is no view
    virtual ~BannerAdService() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual View CreateBannerView(const std::string& adUnitId, AdSize size,
                                  AdPosition position) = 0;
    virtual void DestroyBannerView(View view) = 0;
    virtual void LoadAd(View view, const AdRequest& request) = 0;
    // Known right after creation.
    virtual float GetHeightInPixels(View view) const = 0;
};

// ---- video adverts ----

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* ShowResultName(ShowResult result);
bool ParseShowResult(const std::string& name, ShowResult& out);

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;  // may be empty
};

class VideoAdService {
  public:
    virtual ~VideoAdService() = default;
    virtual bool IsReady(const std::string& placement) = 0;
    // Plays the placement full screen; afterwards the callback (if any) receives one result,
    // on the main thread.
    virtual void Show(const std::string& placement, ShowOptions options) = 0;
};

// ---- the advert partner's data-privacy page ----

class DataPrivacyService {
  public:
    virtual ~DataPrivacyService() = default;
    virtual void FetchPrivacyUrl(std::function<void(const std::string& url)> onSuccess,
                                 std::function<void(const std::string& reason)> onFailure) = 0;
};

// ---- analytics ----

using AnalyticsValue = std::variant<int32_t, float, std::string>;
struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    // The answer of the service, if any, is not the game's concern.
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;
};

// ---- game services (achievements, leaderboards, rating prompt) ----

class GameServiceBackend {
  public:
    virtual ~GameServiceBackend() = default;
    virtual void ShowLeaderboards() = 0;
    virtual void ReportProgress(const std::vector<std::string>& identifiers,
                                const std::vector<int>& percentages) = 0;
    virtual void ReportScore(const std::string& identifier, int64_t score) = 0;
    virtual void RequestReview() = 0;
};
