// The driver's view of the platform services: what the game asks of adverts, analytics and
// game services, shares and native dialogs becomes trace records, and scripts choose the
// language and the result of the next video.
#include "driver/DriverExtension.h"
#include "engine/store/KeyValueStore.h"
#include "locale/QorLanguage.h"
#include "locale/QorSettings.h"
#include "services/OutsideServices.h"
#include "services/QorAlerts.h"
#include "services/QorShare.h"
#include "services/RecordingServices.h"
#include "services/Services.h"

namespace headless {

ZINDLE_DRIVER_EXTENSION(services) {
    // The run's context starts with recording services and no language chosen yet; the
    // video service is kept here so that `ad-result` can choose its next result.
    auto video = std::make_shared<RecordingVideoAdService>();
    Services::SetVideo(video);
    QorAlerts::HookUmbrella();

    // The events are static: the listeners go when the driver does, so nothing is written to
    // a trace whose driver has ended.
    driver.Listen(ServiceRecorder::Recorded, [&driver](const ServiceJson& record) {
        TraceWriter::Json fields = TraceWriter::Json::object();
        for (auto it = record.begin(); it != record.end(); ++it)
            if (it.key() != "type") fields[it.key()] = it.value();
        driver.Trace().Write(record.value("type", std::string("service")), fields);
    });
    driver.Listen(QorShare::Shared, [&driver](const std::string& text, const std::string& image) {
        driver.Trace().Write("share", {{"text", text}, {"image", image}});
    });
    driver.Listen(QorAlerts::AlertShown,
                  [&driver](const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons) {
                      driver.Trace().Write(
                          "alert", {{"title", title}, {"message", message}, {"buttons", buttons}});
                  });

    driver.RegisterCommand("language", [](HeadlessDriver&, const Args& a) {
        if (a.size() != 1) return CommandResult::Fail("usage: language en|zh-Hans|zh-Hant");
        auto language = QorLanguageHelpers::FromKey(a[0]);
        if (!language)
            return CommandResult::Fail("the language is en, zh-Hans or zh-Hant, got '" + a[0] +
                                       "'");
        QorSettings::SetLanguage(*language);
        return CommandResult::Ok();
    });

    driver.RegisterCommand("ad-result", [video](HeadlessDriver&, const Args& a) {
        if (a.size() != 1) return CommandResult::Fail("usage: ad-result Finished|Skipped|Failed");
        ShowResult result;
        if (!ParseShowResult(a[0], result))
            return CommandResult::Fail("the result is Finished, Skipped or Failed, got '" + a[0] +
                                       "'");
        video->nextResult = result;
        return CommandResult::Ok();
    });

    // The language the labels show, read without the write-back a first GetLanguage makes,
    // so that asking for the state never changes the store.
    driver.AddStateFields([](HeadlessDriver& d, TraceWriter::Json& state) {
        std::optional<QorLanguage> language = QorSettings::_language();
        if (!language)
            language =
                QorLanguageHelpers::FromName(d.Store().GetString(QorSettings::LANGUAGE_KEY, ""));
        state["language"] = QorLanguageHelpers::ToKey(language.value_or(QorLanguage::English));
    });
}

}  // namespace headless
