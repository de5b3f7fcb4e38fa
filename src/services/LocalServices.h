#pragma once
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "services/OutsideServices.h"

namespace eng {
class World;
}

// The outside services as the desktop and web builds offer them, without any network:
// house adverts drawn by the game itself, analytics and game-service reports written as
// JSON lines to files in the data folder, and a configured data-privacy page address.

// Appends {"time", "name", "params"} lines to a file (analytics.jsonl in the data folder).
class LocalAnalyticsService : public AnalyticsService {
  public:
    explicit LocalAnalyticsService(std::string path);
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;
    const std::string& Path() const { return _path; }

  private:
    std::string _path;
    bool _warned = false;
};

// Appends one line per call to a file (gameservice.jsonl in the data folder).
class LocalGameService : public GameServiceBackend {
  public:
    explicit LocalGameService(std::string path);
    void ShowLeaderboards() override;
    void ReportProgress(const std::vector<std::string>& identifiers,
                        const std::vector<int>& percentages) override;
    void ReportScore(const std::string& identifier, int64_t score) override;
    void RequestReview() override;
    const std::string& Path() const { return _path; }

  private:
    void Append(const std::string& line);
    std::string _path;
    bool _warned = false;
};

// Answers the configured address, or fails when there is none.
class LocalDataPrivacyService : public DataPrivacyService {
  public:
    explicit LocalDataPrivacyService(std::string url) : _url(std::move(url)) {}
    void FetchPrivacyUrl(std::function<void(const std::string&)> onSuccess,
                         std::function<void(const std::string&)> onFailure) override;

  private:
    std::string _url;
};

// A house advert strip across the bottom of the screen, drawn on its own canvas above the
// game's UI.
class HouseBannerAdService : public BannerAdService {
  public:
    static constexpr int SORTING_ORDER = 1000;
    void Initialize(const std::string& appId) override { _appId = appId; }
    View CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void DestroyBannerView(View view) override;
    void LoadAd(View view, const AdRequest& request) override;
    float GetHeightInPixels(View view) const override;
    // The strip's node, while the view exists.
    eng::Node* BannerNode() const { return _node.Get(); }

  private:
    std::string _appId;
    View _view = 0;
    int _next = 0;
    eng::Ref<eng::Node> _node;
    int _loads = 0;
};

// A "video" is a full-screen house advert card with a countdown: it reports Finished when
// the countdown runs out and Skipped when the player closes it (its close button or the
// back key). Ready whenever no card is showing.
class HouseVideoAdService : public VideoAdService,
                            public std::enable_shared_from_this<HouseVideoAdService> {
  public:
    static constexpr int SORTING_ORDER = 2000;
    explicit HouseVideoAdService(float seconds);
    ~HouseVideoAdService() override;
    bool IsReady(const std::string& placement) override;
    void Show(const std::string& placement, ShowOptions options) override;
    // Closing the card early (its close button, the back key).
    void Close();
    bool Showing() const { return _showing; }
    float SecondsLeft() const { return _secondsLeft; }
    eng::Node* CardNode() const { return _card.Get(); }

  private:
    void Tick();
    void UpdateCountdown();
    void End(ShowResult result);
    float _seconds;
    float _secondsLeft = 0;
    bool _showing = false;
    eng::World* _world = nullptr;
    int _system = 0;
    ShowOptions _options;
    eng::Ref<eng::Node> _card;
    eng::Ref<eng::Node> _countdown;
};

// Sets the local services for a desktop or web build, files under `dataFolder`, and hooks
// the one-time privacy notice to the scene's umbrella.
void InstallLocalServices(const std::string& dataFolder);
