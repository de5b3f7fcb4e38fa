/*
 * Passes achievement progress, scores and the request to show leaderboards to the game service in
 * use. Each operation first asks NoBackend and ends there on Android, so the service is not even
 * fetched.
 */
#include "services/QorGameCenter.h"

#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "services/OutsideServices.h"
#include "services/Services.h"

namespace {
bool NoBackend() {
    return eng::Platform::Current() == eng::RuntimePlatform::Android;
}
}  // namespace

void QorGameCenter::Show() {
    if (NoBackend()) return;
    Services::GameService().ShowLeaderboards();
}

void QorGameCenter::Report(const std::vector<std::string>& identifiers,
                           const std::vector<int>& percentages) {
    if (NoBackend()) return;
    // The lists are paired by index, so with 3 identifiers and 2 percentages the pairing is
    // unclear and the whole call is dropped, not just the extra entry.
    if (identifiers.size() != percentages.size()) {
        eng::Log::Error("QorGameCenter.Report: " + std::to_string(identifiers.size()) +
                        " identifiers but " + std::to_string(percentages.size()) +
                        " percentages; nothing reported");
        return;
    }
    Services::GameService().ReportProgress(identifiers, percentages);
}

void QorGameCenter::ReportLeaderboard(const std::string& identifier, int64_t score) {
    if (NoBackend()) return;
    Services::GameService().ReportScore(identifier, score);
}
