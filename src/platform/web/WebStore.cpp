#include "platform/web/WebStore.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/system/Log.h"
#include "platform/web/WebStoreCodec.h"

namespace {

// The same JSON type as the rest of the game reads its files with, so that the build
// carries one JSON parser rather than two.
using Json = nlohmann::ordered_json;

// 1 when local storage answers (it throws in some private modes and sandboxed frames).
// clang-format off
EM_JS(int, zindle_ls_available, (), {
    try {
        const probe = "zindle-probe";
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Every entry under the prefix as a JSON object (without the prefix), in a malloc'd string.
// clang-format off
EM_JS(char*, zindle_ls_entries, (const char* prefix), {
    const p = UTF8ToString(prefix);
    const out = {};
    try {
        const s = window.localStorage;
        for (let i = 0; i < s.length; i++) {
            const k = s.key(i);
            if (k !== null && k.startsWith(p)) out[k.substring(p.length)] = s.getItem(k);
        }
    } catch (e) {
    }
    return allocateUTF8(JSON.stringify(out));
});
// clang-format on

// 1 when stored, 0 when local storage refused it (quota).
// clang-format off
EM_JS(int, zindle_ls_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, zindle_ls_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

namespace platform {

std::string WebStore::Encode(const eng::StoreValue& value) {
    return WebStoreCodec::Encode(value);
}

std::optional<eng::StoreValue> WebStore::Decode(const std::string& text) {
    return WebStoreCodec::Decode(text);
}

std::shared_ptr<WebStore> WebStore::Open() {
    std::shared_ptr<WebStore> store(new WebStore());
    store->_available = zindle_ls_available() != 0;
    if (!store->_available) {
        eng::Log::Warning(
            "Local storage is not available: progress is kept for this session only.");
        store->SetStatus(eng::StoreStatus::SessionOnly, "localStorage");
        return store;
    }
    char* raw = zindle_ls_entries(kPrefix);
    const auto entries = Json::parse(raw, nullptr, false);
    std::free(raw);
    if (!entries.is_object()) return store;
    // Entries edited by hand or damaged read as absent; one line says which.
    std::vector<std::string> unreadable;
    for (const auto& [key, text] : entries.items()) {
        auto value = text.is_string() && key.size() <= kMaxKeyBytes
                         ? Decode(text.get<std::string>())
                         : std::nullopt;
        if (value)
            store->_values.insert_or_assign(key, std::move(*value));
        else
            unreadable.push_back(key.size() > 64 ? "'" + key.substr(0, 64) + "...'"
                                                 : "'" + key + "'");
    }
    if (!unreadable.empty()) {
        std::sort(unreadable.begin(), unreadable.end());
        std::string names;
        for (size_t i = 0; i < unreadable.size() && i < 10; ++i)
            names += (i ? ", " : "") + unreadable[i];
        if (unreadable.size() > 10) names += ", ...";
        eng::Log::Warning("Stored values of " + std::to_string(unreadable.size()) +
                          (unreadable.size() == 1 ? " key" : " keys") +
                          " are not readable; they are ignored: " + names);
    }
    return store;
}

void WebStore::Refused(const std::string& what) {
    ++_failedWrites;
    SetStatus(eng::StoreStatus::SessionOnly, "localStorage");
    if (_warned) return;
    _warned = true;
    eng::Log::Warning("Local storage refused " + what +
                      "; the value is kept for this session only.");
}

std::optional<eng::StoreValue> WebStore::Read(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool WebStore::Write(const std::string& key, const eng::StoreValue& value) {
    _values.insert_or_assign(key, value);
    if (_available && !zindle_ls_set((kPrefix + key).c_str(), Encode(value).c_str()))
        Refused("the value of '" + key + "'");
    return true;
}

void WebStore::Erase(const std::string& key) {
    _values.erase(key);
    if (_available && !zindle_ls_remove((kPrefix + key).c_str()))
        Refused("to delete '" + key + "'");
}

void WebStore::EraseAll() {
    // Only this game's entries: other pages of the same site keep theirs.
    char* raw = zindle_ls_entries(kPrefix);
    const auto entries = Json::parse(raw, nullptr, false);
    std::free(raw);
    if (entries.is_object() && _available) {
        for (const auto& item : entries.items())
            if (!zindle_ls_remove((kPrefix + item.key()).c_str())) Refused("to delete all values");
    }
    _values.clear();
}

}  // namespace platform
