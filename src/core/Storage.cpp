#include "core/Storage.h"

#include "core/Level.h"
#include "engine/store/KeyValueStore.h"

std::string Storage::BestSecondsKey(int index) {
    return BEST_SECONDS_KEY_PREFIX + std::to_string(index);
}

int Storage::GetBestSeconds(const Level& level, int defaultValue) {
    return GetBestSecondsByIndex(level.ArrayIndex, defaultValue);
}

int Storage::GetBestSeconds(const Level* level, int defaultValue) {
    return level ? GetBestSeconds(*level, defaultValue) : defaultValue;
}

int Storage::GetBestSecondsByIndex(int index, int defaultValue) {
    return eng::KeyValueStore::Current().GetInt(BestSecondsKey(index), defaultValue);
}

void Storage::SetBestSeconds(const Level& level, int seconds) {
    eng::KeyValueStore::Current().SetInt(BestSecondsKey(level.ArrayIndex), seconds);
}

void Storage::SetBestSeconds(const Level* level, int seconds) {
    if (level) SetBestSeconds(*level, seconds);
}

namespace {
// Made once: the key is longer than a short string keeps in place, and menus read it at
// every turn. Never destroyed, like the store it is read from may outlive static objects.
const std::string& HighestLevelKey() {
    static const auto* key = new std::string(Storage::HIGHEST_LEVEL_ENABLED_KEY);
    return *key;
}
}  // namespace

int Storage::HighestLevelEnabled() {
    return eng::KeyValueStore::Current().GetInt(HighestLevelKey(), 0);
}

void Storage::EnableLevel(int index) {
    auto& store = eng::KeyValueStore::Current();
    if (store.GetInt(HighestLevelKey(), -1) < index) store.SetInt(HighestLevelKey(), index);
}
