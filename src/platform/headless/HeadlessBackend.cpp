/*
 * Stands in for a device with fixed settings: the constructor settles the data folder, OpenWindow
 * only sets the eng::Screen values, and OpenStore picks memory or SQLite by whether a store path
 * was given.
 */
#include "platform/headless/HeadlessBackend.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/store/MemoryStore.h"
#include "engine/system/Screen.h"
#include "platform/store/SqliteStore.h"

namespace platform {
namespace {
bool IsTouch(eng::RuntimePlatform p) {
    return p == eng::RuntimePlatform::Android || p == eng::RuntimePlatform::IOS;
}
}  // namespace

// _input reads the platform from _settings, not from the parameter, which has been moved from by
// then; _settings must stay declared first.
HeadlessBackend::HeadlessBackend(Settings settings)
    : _settings(std::move(settings)), _input(IsTouch(_settings.platform)) {
    namespace fs = std::filesystem;
    if (!_settings.storePath.empty()) {
        const fs::path folder = fs::path(_settings.storePath).parent_path();
        // A bare "run.db" has no parent path and gives "."; "/data/run.db" gives "/data".
        _dataFolder = folder.empty() ? "." : folder.string();
        return;
    }
    // Named, not made: whatever writes there creates it.
    static std::atomic<int> backends{0};
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    // The process id keeps parallel runs apart, the counter several backends within one process.
    _dataFolder = (temp / ("zindle-headless-" + std::to_string(::getpid()) + "-" +
                           std::to_string(backends++)))
                      .string();
    _ownFolder = true;
}

HeadlessBackend::~HeadlessBackend() {
    // A folder beside a given store file belongs to the caller and must outlive the backend.
    if (!_ownFolder) return;
    std::error_code ec;
    std::filesystem::remove_all(_dataFolder, ec);
}

bool HeadlessBackend::OpenWindow(std::string&) {
    eng::Screen::SetSize(_settings.screenWidth, _settings.screenHeight);
    if (_settings.safeArea)
        eng::Screen::SetSafeArea(*_settings.safeArea);
    else
        eng::Screen::ResetSafeArea();
    return true;
}

glm::ivec2 HeadlessBackend::DrawableSize() const {
    return {_settings.screenWidth, _settings.screenHeight};
}

std::shared_ptr<eng::KeyValueStore> HeadlessBackend::OpenStore() {
    if (_settings.storePath.empty()) return std::make_shared<eng::MemoryStore>();
    return eng::SqliteStore::Open(_settings.storePath);
}

}  // namespace platform
