/*
 * Serves int, float and string settings from one process-wide CachedStore behind static methods.
 * Getters go through Stored, which also checks the record's type; setters build a typed record and
 * hand it to Put. The store sits in a single slot that Open and Close replace and that Store fills
 * with an in-memory one on first use, so callers need no check for an unopened store.
 */
#include "engine/storage/settings.h"

#include "engine/core/log.h"
#include "engine/storage/cached_store.h"

#include <cmath>
#include <limits>
#include <memory>

namespace engine {
namespace {

constexpr std::string_view kFileName = "settings.db";
constexpr std::string_view kLabel = "settings store";

// An empty path asks for the in-memory store.
std::unique_ptr<CachedStore> MakeStore(const std::filesystem::path& file) {
  KvDatabaseDef def;
  def.file = file;
  def.label = kLabel;
  return std::make_unique<CachedStore>(std::move(def));
}

// A local static is built on first use, so code running during static initialization can already
// reach it.
std::unique_ptr<CachedStore>& Slot() {
  static std::unique_ptr<CachedStore> store;
  return store;
}

CachedStore& Store() {
  auto& store = Slot();
  if (!store) store = MakeStore({});
  return *store;
}

// The result points at the record Find returned, so the getters copy the value out at once rather
// than keep the pointer across a change.
template <typename T>
const T* Stored(std::string_view key, KvType type) {
  const auto* record = Store().Find(key);
  if (!record || record->type != type) return nullptr;
  return std::get_if<T>(&record->value);
}

}  // namespace

void Settings::Open(const std::filesystem::path& dataDir) {
  auto& store = Slot();
  store.reset();  // the old file is closed before the new one opens (it may be the same file)
  store = MakeStore(dataDir / kFileName);
}

void Settings::Close() {
  Slot() = MakeStore({});
}

int Settings::GetInt(std::string_view key, int fallback) {
  const auto* value = Stored<std::int64_t>(key, KvType::Int);
  // Values are stored with 64 bits; one that does not fit an int, such as 3000000000, reads as the
  // fallback instead of being cut down.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(*value);
}

bool Settings::SetInt(std::string_view key, int value) {
  return Store().Put(key, KvRecord{KvType::Int, std::int64_t{value}, {}});
}

float Settings::GetFloat(std::string_view key, float fallback) {
  const auto* value = Stored<double>(key, KvType::Float);
  return value ? static_cast<float>(*value) : fallback;
}

bool Settings::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::Warningf("settings key \"{}\": NaN cannot be stored; the key keeps its value", key);
    return false;
  }
  return Store().Put(key, KvRecord{KvType::Float, double{value}, {}});
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
  const auto* value = Stored<std::string>(key, KvType::Text);
  return value ? *value : std::string(fallback);
}

bool Settings::SetString(std::string_view key, std::string_view value) {
  return Store().Put(key, KvRecord{KvType::Text, std::string(value), {}});
}

bool Settings::HasKey(std::string_view key) {
  return Store().Find(key) != nullptr;
}

bool Settings::DeleteKey(std::string_view key) {
  return Store().Erase(key);
}

bool Settings::DeleteAll() {
  return Store().EraseAll();
}

KvDatabase& Settings::Database() {
  return Store().Database();
}

}  // namespace engine
