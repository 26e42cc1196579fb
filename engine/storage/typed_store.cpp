#include "engine/storage/typed_store.h"

#include "engine/core/log.h"
#include "engine/storage/settings.h"

#include <sodium.h>

#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace engine {
namespace {

static_assert(crypto_auth_KEYBYTES == std::tuple_size_v<StoreSecret>);

void AppendLittleEndian(KvBlob& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendBytes(KvBlob& out, const void* data, std::size_t size) {
  if (size == 0) return;
  auto offset = out.size();
  out.resize(offset + size);
  std::memcpy(out.data() + offset, data, size);
}

// What the tag covers: the key (length first, so key and value cannot trade bytes), the declared
// type, and the value with its storage class.
KvBlob AuthenticatedMessage(std::string_view key, const KvRecord& record) {
  KvBlob message;
  AppendLittleEndian(message, key.size(), 4);
  AppendBytes(message, key.data(), key.size());
  AppendLittleEndian(message, static_cast<std::uint32_t>(record.type), 4);
  message.push_back(static_cast<std::uint8_t>(record.value.index()));
  if (const auto* integer = std::get_if<std::int64_t>(&record.value)) {
    AppendLittleEndian(message, static_cast<std::uint64_t>(*integer), 8);
  } else if (const auto* real = std::get_if<double>(&record.value)) {
    AppendLittleEndian(message, std::bit_cast<std::uint64_t>(*real), 8);
  } else if (const auto* text = std::get_if<std::string>(&record.value)) {
    AppendBytes(message, text->data(), text->size());
  } else if (const auto* blob = std::get_if<KvBlob>(&record.value)) {
    AppendBytes(message, blob->data(), blob->size());
  }
  return message;
}

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

StoreSecret RandomSecret() {
  StoreSecret secret{};
  randombytes_buf(secret.data(), secret.size());
  return secret;
}

std::optional<StoreSecret> ParseSecret(std::string_view hex) {
  StoreSecret secret{};
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_hex2bin(secret.data(), secret.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
      length != secret.size() || end != hex.data() + hex.size()) {
    return std::nullopt;
  }
  return secret;
}

std::string SecretHex(const StoreSecret& secret) {
  std::string hex(secret.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), secret.data(), secret.size());
  hex.pop_back();
  return hex;
}

// The protected store's secret from the settings; a new one is made (and kept there) when none is
// stored or the stored one is unreadable.
StoreSecret SettingsSecret() {
  auto hex = Settings::GetString(ProtectedStore::kSecretKey);
  if (!hex.empty()) {
    if (auto secret = ParseSecret(hex)) return *secret;
    Log::Warningf(
        "settings key \"{}\": not 64 hexadecimal digits; a new secret is made and values stored "
        "under the old one read as absent",
        ProtectedStore::kSecretKey);
  }
  auto secret = RandomSecret();
  Settings::SetString(ProtectedStore::kSecretKey, SecretHex(secret));
  return secret;
}

KvDatabaseDef DatabaseDef(const TypedStoreDef& def) {
  KvDatabaseDef database;
  database.file = def.file;
  database.label = def.label;
  return database;
}

std::unique_ptr<TypedStore> MakeStore(const std::filesystem::path& file, std::string label,
                                      std::optional<StoreSecret> secret) {
  TypedStoreDef def;
  def.file = file;
  def.label = std::move(label);
  def.secret = secret;
  return std::make_unique<TypedStore>(std::move(def));
}

}  // namespace

TypedStore::TypedStore(TypedStoreDef def)
    : label_(def.label),
      secret_(def.secret),
      store_(DatabaseDef(def),
             [this](std::string_view key, const KvRecord& record) { return Verify(key, record); }) {}

bool TypedStore::Has(std::string_view key, KvType type) const {
  const auto* record = store_.Find(key);
  return record && record->type == type;
}

const std::int64_t* TypedStore::StoredInteger(std::string_view key, KvType type) const {
  const auto* record = store_.Find(key);
  if (!record || record->type != type) return nullptr;
  return std::get_if<std::int64_t>(&record->value);
}

bool TypedStore::GetBool(std::string_view key, bool fallback) const {
  const auto* value = StoredInteger(key, KvType::Bool);
  return value ? *value != 0 : fallback;
}

int TypedStore::GetInt(std::string_view key, int fallback) const {
  const auto* value = StoredInteger(key, KvType::Int);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(*value);
}

std::string TypedStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto* record = store_.Find(key);
  const auto* text =
      record && record->type == KvType::Text ? std::get_if<std::string>(&record->value) : nullptr;
  return text ? *text : std::string(fallback);
}

DateTime TypedStore::GetDateTime(std::string_view key, DateTime fallback) const {
  const auto* value = StoredInteger(key, KvType::DateTime);
  // The clock counts finer than the stored microseconds, so it holds a narrower span of years (about
  // 1678 to 2262); a stored value beyond it cannot be converted and reads as absent.
  constexpr std::int64_t kLimit =
      std::chrono::duration_cast<std::chrono::microseconds>(DateTime::duration::max()).count();
  if (!value || *value > kLimit || *value < -kLimit) return fallback;
  return DateTime(std::chrono::microseconds(*value));
}

TimeSpan TypedStore::GetTimeSpan(std::string_view key, TimeSpan fallback) const {
  const auto* value = StoredInteger(key, KvType::TimeSpan);
  return value ? TimeSpan(*value) : fallback;
}

void TypedStore::SetBool(std::string_view key, bool value) {
  Put(key, KvRecord{KvType::Bool, std::int64_t{value ? 1 : 0}, {}});
}

void TypedStore::SetInt(std::string_view key, int value) {
  Put(key, KvRecord{KvType::Int, std::int64_t{value}, {}});
}

void TypedStore::SetString(std::string_view key, std::string_view value) {
  Put(key, KvRecord{KvType::Text, std::string(value), {}});
}

void TypedStore::SetDateTime(std::string_view key, DateTime value) {
  auto micros = std::chrono::floor<std::chrono::microseconds>(value.time_since_epoch()).count();
  Put(key, KvRecord{KvType::DateTime, std::int64_t{micros}, {}});
}

void TypedStore::SetTimeSpan(std::string_view key, TimeSpan value) {
  Put(key, KvRecord{KvType::TimeSpan, std::int64_t{value.count()}, {}});
}

void TypedStore::Put(std::string_view key, KvRecord record) {
  if (secret_) record.tag = Tag(key, record);
  store_.Put(key, record);
}

KvBlob TypedStore::Tag(std::string_view key, const KvRecord& record) const {
  auto message = AuthenticatedMessage(key, record);
  KvBlob tag(crypto_auth_BYTES);
  crypto_auth(tag.data(), message.data(), message.size(), secret_->data());
  return tag;
}

bool TypedStore::Verify(std::string_view key, const KvRecord& record) const {
  if (!secret_) return true;
  auto message = AuthenticatedMessage(key, record);
  bool genuine = record.tag.size() == crypto_auth_BYTES &&
                 crypto_auth_verify(record.tag.data(), message.data(), message.size(), secret_->data()) == 0;
  if (!genuine) {
    Log::Warningf(
        "{} {}: the value of key \"{}\" fails its authentication check (changed outside the game?); "
        "it reads as absent",
        label_, store_.Database().File().string(), key);
  }
  return genuine;
}

namespace {
constexpr std::string_view kSaveFileName = "savefile.db";
constexpr std::string_view kSaveFileLabel = "save-file store";
constexpr std::string_view kProtectedFileName = "protected.db";
constexpr std::string_view kProtectedLabel = "protected store";

std::unique_ptr<TypedStore>& SaveFileSlot() {
  static std::unique_ptr<TypedStore> store;
  return store;
}

std::unique_ptr<TypedStore>& ProtectedSlot() {
  static std::unique_ptr<TypedStore> store;
  return store;
}

std::optional<StoreSecret> ProtectedSecret(bool fromSettings) {
  if (!SodiumReady()) {
    Log::Error("protected store: libsodium cannot start; values are kept unauthenticated in memory");
    return std::nullopt;
  }
  return fromSettings ? SettingsSecret() : RandomSecret();
}
}  // namespace

void SaveFileStore::Open(const std::filesystem::path& dataDir) {
  auto& store = SaveFileSlot();
  store.reset();
  store = MakeStore(dataDir / kSaveFileName, std::string(kSaveFileLabel), std::nullopt);
}

void SaveFileStore::Close() {
  SaveFileSlot() = MakeStore({}, std::string(kSaveFileLabel), std::nullopt);
}

TypedStore& SaveFileStore::Instance() {
  auto& store = SaveFileSlot();
  if (!store) store = MakeStore({}, std::string(kSaveFileLabel), std::nullopt);
  return *store;
}

void ProtectedStore::Open(const std::filesystem::path& dataDir) {
  auto& store = ProtectedSlot();
  store.reset();
  if (Settings::Database().InMemory()) {
    Log::Warning(
        "protected store: the settings are in memory only, so its secret lasts this run only and "
        "values written now read as absent next time");
  }
  auto secret = ProtectedSecret(true);
  // Without libsodium nothing could be verified, so nothing is read from or written to the file.
  store = MakeStore(secret ? dataDir / kProtectedFileName : std::filesystem::path(),
                    std::string(kProtectedLabel), secret);
}

void ProtectedStore::Close() {
  ProtectedSlot() = MakeStore({}, std::string(kProtectedLabel), ProtectedSecret(false));
}

TypedStore& ProtectedStore::Instance() {
  auto& store = ProtectedSlot();
  if (!store) store = MakeStore({}, std::string(kProtectedLabel), ProtectedSecret(false));
  return *store;
}

}  // namespace engine
