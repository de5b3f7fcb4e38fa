// The store opened on a damaged file, the input being the file's bytes: open either keeps the
// file or sets it aside, and in both cases a write made after opening is there at the next
// open. The folder is always writable here, so running on memory would be a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/MemoryStore.h"
#include "engine/system/Log.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {
// A folder in memory when the machine has one: the store syncs every write.
fs::path Scratch() {
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("zindle-store-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEcho(false);
    static const fs::path dir = Scratch();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const std::string path = (dir / "store.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    static int round = 0;
    const int mark = ++round;
    {
        auto store = eng::SqliteStore::Open(path);
        if (!dynamic_cast<eng::SqliteStore*>(store.get())) __builtin_trap();
        // Whatever was carried over must be readable, then the new write must stay.
        store->SetInt("Highest Level Enabled", mark);
        store->SetString("qor_settings_language", "ChineseTraditional");
        if (static_cast<eng::SqliteStore*>(store.get())->FailedWrites() != 0) __builtin_trap();
    }
    auto again = eng::SqliteStore::Open(path);
    if (!dynamic_cast<eng::SqliteStore*>(again.get())) __builtin_trap();
    if (again->Status() != eng::StoreStatus::Durable) __builtin_trap();
    if (again->GetInt("Highest Level Enabled", -1) != mark) __builtin_trap();
    if (again->GetString("qor_settings_language") != "ChineseTraditional") __builtin_trap();
    return 0;
}
