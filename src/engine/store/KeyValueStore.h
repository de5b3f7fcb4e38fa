#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/scene/Event.h"

namespace eng {

// A stored value: one of the three types the store keeps.
using StoreValue = std::variant<int, float, std::string>;

// "int", "float" or "string".
const char* StoreValueTypeName(const StoreValue& value);

// What the player should be told about where their progress is kept.
enum class StoreStatus {
    // Nothing to tell: writes reach their place (or the store was meant to live in memory).
    Durable,
    // The stored file was damaged and moved aside; a fresh file took its place, starting from
    // the values that could still be read. StatusPath() is where the damaged file went.
    SetAside,
    // Values last only until the game closes (no writable place, or the place refused a
    // write). StatusPath() names the place that failed.
    SessionOnly,
};

// Typed values under string keys. Every read takes a default, returned when the key is absent
// or holds a value of another type. A write is durable when the call returns (for stores that
// persist at all). All calls come from the main thread.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // The value under the key whatever its type, or none.
    std::optional<StoreValue> Get(const std::string& key) const { return Read(key); }

    void SetInt(const std::string& key, int value) { Set(key, StoreValue(value)); }
    void SetFloat(const std::string& key, float value) { Set(key, StoreValue(value)); }
    void SetString(const std::string& key, const std::string& value) {
        Set(key, StoreValue(value));
    }
    // Returns false, after logging an error, when the key or value is longer than the store
    // keeps (kMaxKeyBytes, kMaxValueBytes); the store is then unchanged.
    bool Set(const std::string& key, const StoreValue& value);

    // The longest key and string value the store keeps, in bytes.
    static constexpr size_t kMaxKeyBytes = 1024;
    static constexpr size_t kMaxValueBytes = 1024 * 1024;
    // Why the pair cannot be stored, or "" when it can.
    static std::string Refusal(const std::string& key, const StoreValue& value);

    bool HasKey(const std::string& key) const { return Read(key).has_value(); }
    void DeleteKey(const std::string& key) { Erase(key); }
    void DeleteAll() { EraseAll(); }

    // True when writes reach a file that outlives the process.
    virtual bool Persistent() const = 0;
    // Where the values live, for log lines ("memory" or a file path).
    virtual std::string Describe() const = 0;

    StoreStatus Status() const { return _status; }
    const std::string& StatusPath() const { return _statusPath; }
    // Records what the player should be told. Session-only outranks set aside: once values
    // cannot be kept, that is what matters.
    void SetStatus(StoreStatus status, const std::string& path);

    // The store the game uses; a MemoryStore until the platform sets another.
    static KeyValueStore& Current();
    static std::shared_ptr<KeyValueStore> CurrentShared();
    // Passing null restores a fresh MemoryStore.
    static void SetCurrent(std::shared_ptr<KeyValueStore> store);

    // Raised after every write that took effect (readers see the new value), with the key and
    // the value written.
    static Event<const std::string&, const StoreValue&> Written;

  protected:
    virtual std::optional<StoreValue> Read(const std::string& key) const = 0;
    // Returns false when the value was not taken at all.
    virtual bool Write(const std::string& key, const StoreValue& value) = 0;
    virtual void Erase(const std::string& key) = 0;
    virtual void EraseAll() = 0;

  private:
    StoreStatus _status = StoreStatus::Durable;
    std::string _statusPath;
};

}  // namespace eng
