#pragma once
// The in-memory mirror of one key-value database: reads are served from memory, writes go to the
// file before they return. When the file had to be replaced while in use, every value still held
// is written back; when it could not be read completely, it is not written at all. The stores
// (settings, save file, protected) are built on it.
#include "engine/storage/kv_database.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class CachedStore {
 public:
  // Decides at load which rows are taken into the mirror (a signed store drops forged ones).
  using Accept = std::function<bool(std::string_view key, const KvRecord& record)>;

  explicit CachedStore(KvDatabaseDef def, const Accept& accept = {});
  CachedStore(const CachedStore&) = delete;
  CachedStore& operator=(const CachedStore&) = delete;

  // The row held for `key`, or null. Valid until the next write to the store.
  const KvRecord* Find(std::string_view key) const;
  // Both write through: true once the change is committed to the file (or held in memory only
  // when the store has no file).
  bool Put(std::string_view key, const KvRecord& record);
  bool Erase(std::string_view key);
  bool EraseAll();
  // Makes `rows` everything the store holds, in memory and in one transaction on the file.
  using Rows = std::vector<std::pair<std::string, KvRecord>>;
  bool ReplaceAll(Rows rows);
  // Makes `rows` everything held in memory, leaving the file as it is.
  void Hold(Rows rows);
  // Every row held, in no particular order.
  Rows All() const;

  const KvDatabase& Database() const { return *db_; }
  KvDatabase& Database() { return *db_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  void WriteBackAll();

  std::unordered_map<std::string, KvRecord, KeyHash, std::equal_to<>> values_;
  std::unique_ptr<KvDatabase> db_;
};

}  // namespace engine
