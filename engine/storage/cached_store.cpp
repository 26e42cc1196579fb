#include "engine/storage/cached_store.h"

#include <utility>

namespace engine {

CachedStore::CachedStore(KvDatabaseDef def, const Accept& accept) {
  def.onReset = [this] { WriteBackAll(); };
  db_ = std::make_unique<KvDatabase>(std::move(def));
  db_->ForEach([&](std::string_view key, KvRecord record) {
    if (!accept || accept(key, record)) values_.emplace(std::string(key), std::move(record));
  });
}

const KvRecord* CachedStore::Find(std::string_view key) const {
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

bool CachedStore::Put(std::string_view key, const KvRecord& record) {
  // The mirror changes first, so a write-back after a file replacement already includes this value.
  auto found = values_.find(key);
  if (found == values_.end()) {
    found = values_.emplace(std::string(key), record).first;
  } else {
    found->second = record;
  }
  return db_->Put(key, found->second);
}

bool CachedStore::Erase(std::string_view key) {
  auto found = values_.find(key);
  if (found != values_.end()) values_.erase(found);
  return db_->Erase(key);
}

bool CachedStore::EraseAll() {
  values_.clear();
  return db_->EraseAll();
}

void CachedStore::WriteBackAll() {
  for (const auto& [key, record] : values_) db_->Put(key, record);
}

}  // namespace engine
