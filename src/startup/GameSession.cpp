/*
 * Brings a game up in two stages that may be called separately: OpenDevices for the platform, the
 * seed, the window and the sound, then Start for the rest up to the scene. The outcome in _devices
 * links them, so Start opens the devices itself only when nobody has tried. The handlers installed
 * along the way refer to the backend, which therefore has to outlive the session.
 */
#include "startup/GameSession.h"

#include "core/CameraFit.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Haptics.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "locale/QorSettings.h"
#include "platform/PlatformBackend.h"
#include "scene/GameScene.h"
#include "services/LocalServices.h"
#include "services/QorShare.h"

namespace startup {

// _context is missing from this list but is still built before _world, since members are built in
// the order they are declared.
GameSession::GameSession(platform::PlatformBackend& backend, Options options)
    : _backend(backend), _options(std::move(options)), _world(std::make_unique<eng::World>()) {}

GameSession::~GameSession() {
    // The world first, while the context it lives in is still current; the context then
    // takes the store, the mixer, the services and every other setting with it.
    _world.reset();
}

bool GameSession::Start(std::string& error) {
    if (_started) return true;
    _started = true;
    if (_devices == Devices::kUnopened && !OpenDevices(error)) return false;
    // Reached only when OpenDevices was called separately and failed; a failure on the line above
    // has already returned with the backend's own reason.
    if (_devices == Devices::kFailed) {
        error = "the window did not open";
        return false;
    }
    // Capturing this local reference binds the lambdas to the backend itself, so they remain
    // usable after Start returns and do not depend on the session's `this`.
    platform::PlatformBackend& backend = _backend;
    const std::string dataFolder = backend.DataFolder();

    // 5. Store.
    eng::KeyValueStore::SetCurrent(backend.OpenStore());

    // 6. Services.
    if (_options.localServices && !dataFolder.empty()) InstallLocalServices(dataFolder);
    if (backend.HasShareSheet())
        QorShare::ShareSheet() = [&backend](const std::string& text, const std::string& image) {
            backend.Share(text, image);
        };

    // Vibration where the device has it (the headless driver installs its own record).
    if (backend.HasVibrator())
        eng::Haptics::SetBackend([&backend](eng::HapticPattern pattern) {
            backend.Vibrate(eng::Haptics::Timings(pattern));
        });

    // 7. Language.
    if (_options.language) QorSettings::SetLanguage(*_options.language);

    // 8. World and scene.
    _world->SetFixedDeltaTime(_options.fixedDeltaTime);
    backend.AttachInput(_world->input());
    CameraFit::FrameBlocks(_options.frameBlocks);
    // The store, services and language are in place by now, so the hook can still exchange a
    // service before the scene's components first ask for it.
    if (_options.beforeScene) _options.beforeScene(*this);
    if (_options.buildScene)
        _options.buildScene(*_world);
    else
        BuildGameScene(*_world);
    return true;
}

bool GameSession::OpenDevices(std::string& error) {
    // A repeated call opens nothing again: it answers with the first outcome and leaves `error`
    // untouched.
    if (_devices != Devices::kUnopened) return _devices == Devices::kOpen;
    _world->MakeCurrent();
    platform::PlatformBackend& backend = _backend;

    // 1. Platform facts and handlers.
    eng::Platform::SetCurrent(backend.Platform());
    if (const std::string folder = backend.ResourceFolder(); !folder.empty())
        eng::Platform::SetResourceFolder(folder);
    const std::string dataFolder = backend.DataFolder();
    if (!dataFolder.empty()) eng::Platform::SetPersistentDataPath(dataFolder);
    eng::Platform::SetUrlOpener([&backend](const std::string& url) { backend.OpenUrl(url); });
    eng::Platform::SetQuitHandler([&backend] { backend.Quit(); });
    eng::Platform::SetClipboardBackend(
        [&backend] { return backend.ClipboardText(); },
        [&backend](const std::string& text) { backend.SetClipboardText(text); });

    // 2. Random.
    if (_options.seed) eng::Random::Seed(*_options.seed);

    // 3. Window.
    if (!backend.OpenWindow(error)) {
        // Remembered so that a later Start gives up instead of trying the window again.
        _devices = Devices::kFailed;
        return false;
    }

    // 4. Audio out.
    backend.OpenAudio();
    // Only the window decides success: nothing is checked after OpenAudio, so a silent session
    // counts as open too.
    _devices = Devices::kOpen;
    return true;
}

}  // namespace startup
