// The key-value store from a script: `store-set` writes a value, `store-get` writes a
// `store` record of what is there; every write that takes effect, the game's own included,
// is a `store` record.
#include <cmath>
#include <limits>

#include "driver/CommandArgs.h"
#include "driver/DriverExtension.h"
#include "engine/store/KeyValueStore.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

Json ValueJson(const std::optional<eng::StoreValue>& v) {
    if (!v) return nullptr;
    if (auto* i = std::get_if<int>(&*v)) return *i;
    if (auto* f = std::get_if<float>(&*v)) return TraceWriter::Number(*f);
    return std::get<std::string>(*v);
}

}  // namespace

ZINDLE_DRIVER_EXTENSION(store) {
    driver.Listen(eng::KeyValueStore::Written,
                  [&driver](const std::string& key, const eng::StoreValue& value) {
                      TraceRecord record(driver.Trace(), "store");
                      record.Add("key", key);
                      if (auto* i = std::get_if<int>(&value))
                          record.Add("value", *i);
                      else if (auto* f = std::get_if<float>(&value))
                          record.Add("value", TraceWriter::Number(*f));
                      else
                          record.Add("value", std::get<std::string>(value));
                  });

    driver.RegisterCommand("store-set", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("store-set KEY int|float|string VALUE", a, 3); !r.ok())
            return r;
        const std::string& key = a[0];
        const std::string& type = a[1];
        const std::string& text = a[2];
        // Sizes the store refuses are refused here too, as an error of the line.
        if (std::string why = eng::KeyValueStore::Refusal(key, eng::StoreValue(text)); !why.empty())
            return CommandResult::Fail(why);
        // The store's Written event writes the `store` record, as for the game's own writes.
        if (type == "int") {
            auto v = ScriptParser::ToInteger(text);
            if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
                return CommandResult::Fail("expected a 32-bit whole number, got '" + text + "'");
            d.Store().SetInt(key, int(*v));
        } else if (type == "float") {
            auto v = ScriptParser::ToNumber(text);
            if (!v || !std::isfinite(float(*v)))
                return CommandResult::Fail("expected a number, got '" + text + "'");
            d.Store().SetFloat(key, float(*v));
        } else if (type == "string") {
            d.Store().SetString(key, text);
        } else {
            return CommandResult::Fail("the type is int, float or string, got '" + type + "'");
        }
        return CommandResult::Ok();
    });

    driver.RegisterCommand("store-get", [](HeadlessDriver& d, const Args& a) {
        if (auto r = CommandArgs::Expect("store-get KEY", a, 1); !r.ok()) return r;
        Json f = Json::object();
        f["key"] = a[0];
        f["value"] = ValueJson(d.Store().Get(a[0]));
        d.Trace().Write("store", f);
        return CommandResult::Ok();
    });
}

}  // namespace headless
