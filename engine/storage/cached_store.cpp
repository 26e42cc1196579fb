#include "engine/storage/cached_store.h"

#include <utility>

namespace engine {

CachedStore::CachedStore(KvDatabaseDef def, const Accept& accept) {
  def.onReset = [this] { WriteBackAll(); };
  db_ = std::make_unique<KvDatabase>(std::move(def));
  bool complete = db_->ForEach([&](std::string_view key, KvRecord record) {
    if (!accept || accept(key, record)) values_.emplace(std::string(key), std::move(record));
  });
  // A write now could replace a value this run never saw with one derived from a default.
  if (!complete) db_->RefuseWrites("its values could not all be read");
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

bool CachedStore::ReplaceAll(Rows rows) {
  values_.clear();
  for (const auto& [key, record] : rows) values_.insert_or_assign(key, record);
  return db_->ReplaceAll(rows);
}

void CachedStore::Hold(Rows rows) {
  values_.clear();
  for (auto& [key, record] : rows) values_.insert_or_assign(std::move(key), std::move(record));
}

CachedStore::Rows CachedStore::All() const {
  return Rows(values_.begin(), values_.end());
}

void CachedStore::WriteBackAll() {
  for (const auto& [key, record] : values_) db_->Put(key, record);
}

}  // namespace engine
