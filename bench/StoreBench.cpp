/*
 * Times key-value writes, reads and store opening, with the SQLite store in a temporary directory
 * and the in-memory store taking the same writes for comparison. WriteMix puts one fixed load on
 * either store through their common interface, and the read benchmark also fills its store with
 * it. Setup and cleanup stay outside the timed loops, and each SQLite benchmark deletes its
 * directory at the end.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/MemoryStore.h"
#include "engine/system/Log.h"
#include "platform/store/SqliteStore.h"

namespace {

constexpr int kWrites = 10000;

// The keys the game writes: best times per level, the unlocked level and the settings.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int level = 0; level < 26; ++level)
            k.push_back("Best Seconds " + std::to_string(level));
        k.push_back("Highest Level Enabled");
        k.push_back("qor_settings_language");
        k.push_back("qor_settings_admob_receive_personalized_ads");
        k.push_back("qor_privacy_prompt");
        return k;
    }();
    return keys;
}

// There are 30 keys, a multiple of the three cases, so a key gets the same type on every pass: i =
// 4 and i = 34 both write an int to "Best Seconds 4". With a key count not divisible by 3, keys
// would change type between passes.
void WriteMix(eng::KeyValueStore& store) {
    const auto& keys = Keys();
    for (int i = 0; i < kWrites; ++i) {
        const std::string& key = keys[size_t(i) % keys.size()];
        switch (i % 3) {
            case 0:
                store.SetFloat(key, float(i) * 0.25f);
                break;
            case 1:
                store.SetInt(key, i);
                break;
            default:
                store.SetString(key, "ChineseSimplified");
                break;
        }
    }
}

class TempStore {
  public:
    TempStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zindle-bench-XXXXXX").string();
        // mkdtemp fills in the X characters inside pattern and returns a pointer into it; the path
        // copies the text before pattern goes away.
        dir_ = mkdtemp(pattern.data());
        store_ = eng::SqliteStore::Open((dir_ / "store.db").string());
    }
    ~TempStore() {
        // The store is let go before its directory is deleted, and the error_code overload keeps a
        // failed deletion from throwing out of the destructor.
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    eng::KeyValueStore& Store() { return *store_; }

  private:
    std::filesystem::path dir_;
    std::shared_ptr<eng::KeyValueStore> store_;
};

// Each write is one committed, fully synced transaction: this is the cost of durability.
void BM_SqliteStore_10000Writes(benchmark::State& state) {
    TempStore temp;
    for (auto _ : state) WriteMix(temp.Store());
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_SqliteStore_10000Writes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Opening the game's store as a start-up does: the integrity check, the test write read back
// and removed (two synced commits), and loading every value.
void BM_SqliteStore_OpenAtStartUp(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zindle-bench-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    const std::string path = (dir / "store.db").string();
    {
        // The inner scope lets go of this store before timing starts, so the timed calls open an
        // existing database.
        auto store = eng::SqliteStore::Open(path);
        for (const auto& key : Keys()) store->SetInt(key, 42);
    }
    // The returned store is a temporary that ends with the statement, so each pass times its
    // release too.
    for (auto _ : state) benchmark::DoNotOptimize(eng::SqliteStore::Open(path));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SqliteStore_OpenAtStartUp)->Unit(benchmark::kMillisecond);

void BM_MemoryStore_10000Writes(benchmark::State& state) {
    eng::MemoryStore store;
    for (auto _ : state) WriteMix(store);
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_MemoryStore_10000Writes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reads are served from memory in both stores.
void BM_SqliteStore_10000Reads(benchmark::State& state) {
    TempStore temp;
    WriteMix(temp.Store());
    const auto& keys = Keys();
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kWrites; ++i)
            sum += temp.Store().GetInt(keys[size_t(i) % keys.size()], 1);
        // Using the sum keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_SqliteStore_10000Reads)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
