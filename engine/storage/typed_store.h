#pragma once
// Key-value stores with typed values (bool, int, string, date-time, time span): the save-file store
// (savefile.db) and the protected preferences store (protected.db), whose every value carries an
// authentication tag over its key, its value and the store's generation, keyed by a secret kept in
// protected.key, so edits made outside the game and rows copied back from an older copy read as
// absent. Durable per write; damaged files are replaced as the settings store does.
// Process-wide: one store of each kind, shared by every world.
#include "engine/storage/cached_store.h"
#include "engine/storage/protected_key.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using DateTime = std::chrono::system_clock::time_point;  // kept to the microsecond
using TimeSpan = std::chrono::microseconds;
struct TypedStoreDef {
  std::filesystem::path file;         // empty keeps the store in memory
  std::string label = "typed store";  // names the store in log lines
  std::optional<StoreSecret> secret;  // set: every value is authenticated with it
  // With a secret: the generation the rows are tagged with, and a change to a later one that may
  // have landed (rows of either verify; the store then settles on one).
  std::uint64_t generation = 1;
  std::optional<std::uint64_t> pendingGeneration;
  // With a secret: the key file that keeps secret and generation. Every change then moves the
  // generation on (recorded there first, so a crash at any point loses nothing), which costs two
  // flushed writes of the key file: a few milliseconds, fine for a store written a few times a
  // session. Empty: the generation stays as given.
  std::filesystem::path keyFile;
};

// One store. A missing key, a value of another type, a date-time beyond DateTime's range or (when
// signed) a value whose tag does not verify reads as the caller's fallback. Main thread only.
class TypedStore {
 public:
  explicit TypedStore(TypedStoreDef def);
  TypedStore(const TypedStore&) = delete;
  TypedStore& operator=(const TypedStore&) = delete;

  bool HasKey(std::string_view key) const { return store_.Find(key) != nullptr; }
  bool HasBool(std::string_view key) const { return Has(key, KvType::Bool); }
  bool HasInt(std::string_view key) const { return Has(key, KvType::Int); }
  bool HasString(std::string_view key) const { return Has(key, KvType::Text); }
  bool HasDateTime(std::string_view key) const { return Has(key, KvType::DateTime); }
  bool HasTimeSpan(std::string_view key) const { return Has(key, KvType::TimeSpan); }

  bool GetBool(std::string_view key, bool fallback = false) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  DateTime GetDateTime(std::string_view key, DateTime fallback = {}) const;
  TimeSpan GetTimeSpan(std::string_view key, TimeSpan fallback = {}) const;

  // Each is true once the change is committed to the file; false (with a logged error) when it is
  // not, though the value is still held for this run.
  bool SetBool(std::string_view key, bool value);
  bool SetInt(std::string_view key, int value);
  bool SetString(std::string_view key, std::string_view value);
  bool SetDateTime(std::string_view key, DateTime value);
  bool SetTimeSpan(std::string_view key, TimeSpan value);

  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  const KvDatabase& Database() const { return store_.Database(); }
  // The generation the rows are tagged with now (signed stores).
  std::uint64_t Generation() const { return generation_; }

 private:
  bool Has(std::string_view key, KvType type) const;
  const std::int64_t* StoredInteger(std::string_view key, KvType type) const;
  bool Put(std::string_view key, KvRecord record);
  KvBlob Tag(std::string_view key, const KvRecord& record, std::uint64_t generation) const;
  bool Verifies(std::string_view key, const KvRecord& record, std::uint64_t generation) const;
  // Load: keeps a row that verifies at the generation or the pending one, noting which.
  bool Accept(std::string_view key, const KvRecord& record);
  // After load: settles on one generation and drops rows of the other.
  void SettleGeneration();
  // A signed change through the key file: records the next generation there, commits every row
  // tagged with it in one transaction, then records it as settled.
  bool CommitAtNextGeneration(CachedStore::Rows rows);
  bool KeyFileInUse() const;

  std::string label_;
  std::optional<StoreSecret> secret_;
  std::uint64_t generation_ = 1;
  std::optional<std::uint64_t> pending_;
  std::filesystem::path keyFile_;
  std::vector<std::string> acceptedAtPending_;  // load only
  CachedStore store_;
};

// Static access to one process-wide typed store (`Store` provides Instance()).
template <typename Store>
class TypedStoreAccess {
 public:
  static bool HasKey(std::string_view key) { return Store::Instance().HasKey(key); }
  static bool HasBool(std::string_view key) { return Store::Instance().HasBool(key); }
  static bool HasInt(std::string_view key) { return Store::Instance().HasInt(key); }
  static bool HasString(std::string_view key) { return Store::Instance().HasString(key); }
  static bool HasDateTime(std::string_view key) { return Store::Instance().HasDateTime(key); }
  static bool HasTimeSpan(std::string_view key) { return Store::Instance().HasTimeSpan(key); }

  static bool GetBool(std::string_view key, bool fallback = false) {
    return Store::Instance().GetBool(key, fallback);
  }
  static int GetInt(std::string_view key, int fallback = 0) {
    return Store::Instance().GetInt(key, fallback);
  }
  static std::string GetString(std::string_view key, std::string_view fallback = {}) {
    return Store::Instance().GetString(key, fallback);
  }
  static DateTime GetDateTime(std::string_view key, DateTime fallback = {}) {
    return Store::Instance().GetDateTime(key, fallback);
  }
  static TimeSpan GetTimeSpan(std::string_view key, TimeSpan fallback = {}) {
    return Store::Instance().GetTimeSpan(key, fallback);
  }

  static bool SetBool(std::string_view key, bool value) { return Store::Instance().SetBool(key, value); }
  static bool SetInt(std::string_view key, int value) { return Store::Instance().SetInt(key, value); }
  static bool SetString(std::string_view key, std::string_view value) {
    return Store::Instance().SetString(key, value);
  }
  static bool SetDateTime(std::string_view key, DateTime value) {
    return Store::Instance().SetDateTime(key, value);
  }
  static bool SetTimeSpan(std::string_view key, TimeSpan value) {
    return Store::Instance().SetTimeSpan(key, value);
  }

  static bool DeleteKey(std::string_view key) { return Store::Instance().DeleteKey(key); }
  static bool DeleteAll() { return Store::Instance().DeleteAll(); }
};

// The save-file store: `dataDir`/savefile.db. In memory before Open and after Close.
class SaveFileStore : public TypedStoreAccess<SaveFileStore> {
 public:
  static void Open(const std::filesystem::path& dataDir);
  static void Close();
  static TypedStore& Instance();
};

// The protected preferences store: `dataDir`/protected.db, authenticated with the secret and
// generation kept in `dataDir`/protected.key (made on first use). A secret that earlier versions kept
// in the settings under kLegacySecretKey is moved into the key file when the settings are open, so
// values stored under it stay readable. In memory, with a secret of this run, before Open and after
// Close.
class ProtectedStore : public TypedStoreAccess<ProtectedStore> {
 public:
  static constexpr std::string_view kLegacySecretKey = "ProtectedStore.Secret";
  static constexpr std::string_view kKeyFileName = "protected.key";

  static void Open(const std::filesystem::path& dataDir);
  static void Close();
  static TypedStore& Instance();
};

}  // namespace engine
