// What the runtime announces, as trace records: every sound played (`sound`), animation clip
// played (`anim`) and address opened (`url`; the headless backend opens none).
#include "driver/DriverExtension.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/system/Platform.h"

namespace headless {

ZINDLE_DRIVER_EXTENSION(runtime) {
    driver.Listen(eng::AudioSource::Played, [&driver](const eng::AudioClip& clip) {
        TraceRecord(driver.Trace(), "sound").Add("clip", clip.name);
    });
    driver.Listen(eng::Animation::Played, [&driver](eng::Node* node, const std::string& clip) {
        TraceRecord(driver.Trace(), "anim")
            .Add("node", node ? std::string_view(node->name) : std::string_view())
            .Add("clip", clip);
    });
    driver.Listen(eng::Platform::UrlOpened, [&driver](const std::string& url) {
        TraceRecord(driver.Trace(), "url").Add("url", url);
    });
}

}  // namespace headless
