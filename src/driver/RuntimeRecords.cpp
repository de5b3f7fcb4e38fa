// What the runtime announces, as trace records: every sound played (`sound`), animation clip
// played (`anim`) and address opened (`url`; the headless backend opens none).
#include "driver/DriverExtension.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/system/Platform.h"

namespace headless {

ZINDLE_DRIVER_EXTENSION(runtime) {
    using Json = TraceWriter::Json;
    driver.Listen(eng::AudioSource::Played, [&driver](const eng::AudioClip& clip) {
        Json f = Json::object();
        f["clip"] = clip.name;
        driver.Trace().Write("sound", f);
    });
    driver.Listen(eng::Animation::Played, [&driver](eng::Node* node, const std::string& clip) {
        Json f = Json::object();
        f["node"] = node ? node->name : std::string();
        f["clip"] = clip;
        driver.Trace().Write("anim", f);
    });
    driver.Listen(eng::Platform::UrlOpened, [&driver](const std::string& url) {
        Json f = Json::object();
        f["url"] = url;
        driver.Trace().Write("url", f);
    });
}

}  // namespace headless
