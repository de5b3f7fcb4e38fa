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

int Storage::HighestLevelEnabled() {
    return eng::KeyValueStore::Current().GetInt(HIGHEST_LEVEL_ENABLED_KEY, 0);
}

void Storage::EnableLevel(int index) {
    auto& store = eng::KeyValueStore::Current();
    if (store.GetInt(HIGHEST_LEVEL_ENABLED_KEY, -1) < index)
        store.SetInt(HIGHEST_LEVEL_ENABLED_KEY, index);
}
