#pragma once
// Key-value stores with typed values (bool, int, string, date-time, time span): the save-file store
// (savefile.db) and the protected preferences store (protected.db), whose every value carries an
// authentication tag keyed by a secret kept in the engine settings, so edits made outside the game
// read as absent. Durable per write; damaged files are replaced as the settings store does.
#include "engine/storage/cached_store.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using DateTime = std::chrono::system_clock::time_point;  // kept to the microsecond
using TimeSpan = std::chrono::microseconds;
using StoreSecret = std::array<std::uint8_t, 32>;  // HMAC-SHA512-256 key

struct TypedStoreDef {
  std::filesystem::path file;         // empty keeps the store in memory
  std::string label = "typed store";  // names the store in log lines
  std::optional<StoreSecret> secret;  // set: every value is authenticated with it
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

  void SetBool(std::string_view key, bool value);
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void SetDateTime(std::string_view key, DateTime value);
  void SetTimeSpan(std::string_view key, TimeSpan value);

  void DeleteKey(std::string_view key) { store_.Erase(key); }
  void DeleteAll() { store_.EraseAll(); }

  const KvDatabase& Database() const { return store_.Database(); }

 private:
  bool Has(std::string_view key, KvType type) const;
  const std::int64_t* StoredInteger(std::string_view key, KvType type) const;
  void Put(std::string_view key, KvRecord record);
  KvBlob Tag(std::string_view key, const KvRecord& record) const;
  bool Verify(std::string_view key, const KvRecord& record) const;

  std::string label_;
  std::optional<StoreSecret> secret_;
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

  static void SetBool(std::string_view key, bool value) { Store::Instance().SetBool(key, value); }
  static void SetInt(std::string_view key, int value) { Store::Instance().SetInt(key, value); }
  static void SetString(std::string_view key, std::string_view value) {
    Store::Instance().SetString(key, value);
  }
  static void SetDateTime(std::string_view key, DateTime value) { Store::Instance().SetDateTime(key, value); }
  static void SetTimeSpan(std::string_view key, TimeSpan value) { Store::Instance().SetTimeSpan(key, value); }

  static void DeleteKey(std::string_view key) { Store::Instance().DeleteKey(key); }
  static void DeleteAll() { Store::Instance().DeleteAll(); }
};

// The save-file store: `dataDir`/savefile.db. In memory before Open and after Close.
class SaveFileStore : public TypedStoreAccess<SaveFileStore> {
 public:
  static void Open(const std::filesystem::path& dataDir);
  static void Close();
  static TypedStore& Instance();
};

// The protected preferences store: `dataDir`/protected.db, authenticated with the secret held in the
// settings under kSecretKey (made on first use). Open the settings first, or the secret only lasts
// this run. In memory, with a secret of this run, before Open and after Close.
class ProtectedStore : public TypedStoreAccess<ProtectedStore> {
 public:
  static constexpr std::string_view kSecretKey = "ProtectedStore.Secret";

  static void Open(const std::filesystem::path& dataDir);
  static void Close();
  static TypedStore& Instance();
};

}  // namespace engine
