/*
 * Implements a typed key-value store whose rows can carry authentication tags, and the
 * process-wide save-file and protected stores built on it. A tag covers a row's key, type, value
 * and generation, and is checked by Accept as rows load. While a key file is in use, a change
 * rewrites all rows at the next generation: the key file records the step as pending, the store
 * commits, then the key file is settled. If a run stops in between, SettleGeneration works out at
 * the next start which generation the rows carry.
 */
#include "engine/storage/typed_store.h"

#include "engine/core/log.h"
#include "engine/storage/settings.h"

#include <sodium.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// crypto_auth reads a fixed number of key bytes through a bare pointer, so a secret of another
// size must not compile.
static_assert(crypto_auth_KEYBYTES == std::tuple_size_v<StoreSecret>);

// Shifting makes the result independent of the machine's byte order: 258 in 4 bytes becomes 2, 1,
// 0, 0.
void AppendLittleEndian(KvBlob& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendBytes(KvBlob& out, const void* data, std::size_t size) {
  // An empty value may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (size == 0) return;
  auto offset = out.size();
  out.resize(offset + size);
  std::memcpy(out.data() + offset, data, size);
}

constexpr std::string_view kTagDomain = "ossuary protected row";

// What the tag covers: the store's generation, the key (length first, so key and value cannot trade
// bytes), the declared type, and the value with its storage class. Generation 0 is the form earlier
// versions wrote, without a generation; it is only read, while such a store is moved on.
KvBlob AuthenticatedMessage(std::string_view key, const KvRecord& record, std::uint64_t generation) {
  // The order and width of these fields are part of the stored format; changing either makes
  // existing tags fail. For key "hp" holding an integer at generation 3 the message is 21 + 8 + 4
  // + 2 + 4 + 1 + 8 = 48 bytes.
  KvBlob message;
  if (generation != 0) {
    AppendBytes(message, kTagDomain.data(), kTagDomain.size());
    AppendLittleEndian(message, generation, 8);
  }
  AppendLittleEndian(message, key.size(), 4);
  AppendBytes(message, key.data(), key.size());
  AppendLittleEndian(message, static_cast<std::uint32_t>(record.type), 4);
  // The variant's index keeps an integer and a double with the same 8 bytes apart. It also ties
  // the tags to the order of the variant's alternatives, which therefore has to stay as it is.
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

// sodium_init returns 0 the first time, 1 if it already ran and -1 on failure. The result is kept,
// so a failure holds for the rest of the process.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Call only after SodiumReady has returned true; both callers check it first.
StoreSecret RandomSecret() {
  StoreSecret secret{};
  randombytes_buf(secret.data(), secret.size());
  return secret;
}

// Text that is too short fails the length check, and text that is too long makes sodium_hex2bin
// fail because the buffer is full.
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

// The secret earlier versions kept in the settings, if one is there and readable.
std::optional<StoreSecret> LegacySecret() {
  auto hex = Settings::GetString(ProtectedStore::kLegacySecretKey);
  if (hex.empty()) return std::nullopt;
  // No entry is the normal case and passes silently, while a malformed one is logged. The message
  // names the key but not its value, which may be most of a secret.
  auto secret = ParseSecret(hex);
  if (!secret) {
    Log::Warningf(
        "settings key \"{}\": not 64 hexadecimal digits; it is not used as the protected store's secret",
        ProtectedStore::kLegacySecretKey);
  }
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

// With an empty `keyFile` the store still tags and verifies its rows, but its generation stays
// where it is.
std::unique_ptr<TypedStore> MakeProtectedStore(const std::filesystem::path& file, std::string label,
                                               const ProtectedKey& key,
                                               const std::filesystem::path& keyFile) {
  TypedStoreDef def;
  def.file = file;
  def.label = std::move(label);
  def.secret = key.secret;
  def.generation = key.generation;
  def.pendingGeneration = key.pending;
  def.keyFile = keyFile;
  return std::make_unique<TypedStore>(std::move(def));
}

}  // namespace

// Accept runs while store_ loads its rows and uses the secret, both generations and the list of
// pending keys, so those members have to be initialized before store_. Settling waits until the
// load is over, because it needs to know about all the rows.
TypedStore::TypedStore(TypedStoreDef def)
    : label_(def.label),
      secret_(def.secret),
      generation_(def.generation),
      pending_(def.pendingGeneration),
      keyFile_(def.keyFile),
      store_(DatabaseDef(def),
             [this](std::string_view key, const KvRecord& record) { return Accept(key, record); }) {
  SettleGeneration();
}

bool TypedStore::Has(std::string_view key, KvType type) const {
  const auto* record = store_.Find(key);
  return record && record->type == type;
}

// The type must match exactly: a Bool and an Int are both 64-bit integers in storage, yet a key
// set as one reads as absent through the other.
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
  // Checked before converting, since scaling up to the finer unit would overflow. With nanosecond
  // ticks the limit is 9223372036854775 microseconds either side of the epoch.
  if (!value || *value > kLimit || *value < -kLimit) return fallback;
  return DateTime(std::chrono::microseconds(*value));
}

TimeSpan TypedStore::GetTimeSpan(std::string_view key, TimeSpan fallback) const {
  const auto* value = StoredInteger(key, KvType::TimeSpan);
  return value ? TimeSpan(*value) : fallback;
}

bool TypedStore::SetBool(std::string_view key, bool value) {
  return Put(key, KvRecord{KvType::Bool, std::int64_t{value ? 1 : 0}, {}});
}

bool TypedStore::SetInt(std::string_view key, int value) {
  return Put(key, KvRecord{KvType::Int, std::int64_t{value}, {}});
}

bool TypedStore::SetString(std::string_view key, std::string_view value) {
  return Put(key, KvRecord{KvType::Text, std::string(value), {}});
}

bool TypedStore::SetDateTime(std::string_view key, DateTime value) {
  // floor rounds down on both sides of the epoch, so one nanosecond before it is stored as -1; a
  // plain cast would round that to 0.
  auto micros = std::chrono::floor<std::chrono::microseconds>(value.time_since_epoch()).count();
  return Put(key, KvRecord{KvType::DateTime, std::int64_t{micros}, {}});
}

bool TypedStore::SetTimeSpan(std::string_view key, TimeSpan value) {
  // The raw tick count is stored and GetTimeSpan takes it back as such, so a different unit for
  // TimeSpan would change what stored values mean.
  return Put(key, KvRecord{KvType::TimeSpan, std::int64_t{value.count()}, {}});
}

// Chooses between two ways to change the store: when false, Put and the deletes go straight to
// store_ at the current generation; when true, they go through CommitAtNextGeneration.
bool TypedStore::KeyFileInUse() const {
  // A store kept in memory, or one whose file cannot be written, must not move the generation on:
  // the rows on disk would stop verifying.
  return secret_ && !keyFile_.empty() && !store_.Database().InMemory() && !store_.Database().ReadOnly();
}

bool TypedStore::Put(std::string_view key, KvRecord record) {
  if (!KeyFileInUse()) {
    if (secret_) record.tag = Tag(key, record, generation_);
    return store_.Put(key, record);
  }
  // The tag covers the generation, so moving it on invalidates the tags of unchanged rows too.
  // That is why one Put collects the full set of rows and writes them all again.
  auto rows = store_.All();
  auto same = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == key; });
  if (same == rows.end()) {
    rows.emplace_back(std::string(key), std::move(record));
  } else {
    same->second = std::move(record);
  }
  return CommitAtNextGeneration(std::move(rows));
}

bool TypedStore::DeleteKey(std::string_view key) {
  if (!KeyFileInUse()) return store_.Erase(key);
  auto rows = store_.All();
  std::erase_if(rows, [&](const auto& row) { return row.first == key; });
  // Runs even if the key was not there, so the generation moves on, and the result tells whether
  // the commit went through, not whether a row was removed.
  return CommitAtNextGeneration(std::move(rows));
}

bool TypedStore::DeleteAll() {
  if (!KeyFileInUse()) return store_.EraseAll();
  // An empty set is committed like any other change: the generation still advances, so rows copied
  // back from before the deletion no longer match it.
  return CommitAtNextGeneration({});
}

// Needs secret_ and a usable key file, which callers check through KeyFileInUse. Going from 4 to
// 5, the key file first says "4, pending 5", then the rows are committed with tags for 5, then the
// key file says "5". A stop before the commit leaves rows that verify at 4, a stop after it rows
// that verify at 5, and the key file names both.
bool TypedStore::CommitAtNextGeneration(CachedStore::Rows rows) {
  std::uint64_t next = generation_ + 1;
  // The key file learns of the next generation first: whether the store's commit lands or not, the
  // rows on disk then verify at one of the two.
  if (auto problem = WriteKeyFile(keyFile_, ProtectedKey{*secret_, generation_, next}); !problem.empty()) {
    Log::Errorf("{} {}: the next generation cannot be recorded ({}); the change is held for this run only",
                label_, LogValue(keyFile_), problem);
    // The next generation was not recorded, so the rows are tagged for the one still in force and
    // generation_ does not move.
    for (auto& [key, record] : rows) record.tag = Tag(key, record, generation_);
    store_.Hold(std::move(rows));
    return false;
  }
  for (auto& [key, record] : rows) record.tag = Tag(key, record, next);
  // On failure generation_ keeps its old value and the key file still names both generations, so a
  // later change tries the same number again.
  if (!store_.ReplaceAll(std::move(rows))) return false;  // settled at the next start
  generation_ = next;
  // Failing here is only a warning and the change still counts as made: the rows are committed,
  // and the pending entry left in the key file leads the next start to them.
  if (auto problem = WriteKeyFile(keyFile_, ProtectedKey{*secret_, next, std::nullopt}); !problem.empty()) {
    Log::Warningf("{} {}: generation {} cannot be recorded as settled ({}); it settles at the next start",
                  label_, LogValue(keyFile_), next, problem);
  }
  return true;
}

// Dereferences secret_, so it is for stores that have one. The same holds for Verifies.
KvBlob TypedStore::Tag(std::string_view key, const KvRecord& record, std::uint64_t generation) const {
  auto message = AuthenticatedMessage(key, record, generation);
  KvBlob tag(crypto_auth_BYTES);
  crypto_auth(tag.data(), message.data(), message.size(), secret_->data());
  return tag;
}

bool TypedStore::Verifies(std::string_view key, const KvRecord& record, std::uint64_t generation) const {
  auto message = AuthenticatedMessage(key, record, generation);
  // The size is compared first because crypto_auth_verify reads a fixed number of bytes from the
  // tag, whatever the length of the stored one.
  return record.tag.size() == crypto_auth_BYTES &&
         crypto_auth_verify(record.tag.data(), message.data(), message.size(), secret_->data()) == 0;
}

// Decides for each loaded row whether it is kept; a store without a secret keeps them all. The
// settled generation is tried first, so only rows that need the pending one are noted for
// SettleGeneration.
bool TypedStore::Accept(std::string_view key, const KvRecord& record) {
  if (!secret_) return true;
  if (Verifies(key, record, generation_)) return true;
  if (pending_ && Verifies(key, record, *pending_)) {
    acceptedAtPending_.emplace_back(key);
    return true;
  }
  Log::Warningf(
      "{} {}: the value of key \"{}\" fails its authentication check (changed outside the game, or "
      "copied back from an older copy of the file?); it reads as absent",
      label_, LogValue(store_.Database().File()), key);
  return false;
}

void TypedStore::SettleGeneration() {
  if (!secret_) return;
  // A moved-from vector has no guaranteed content, hence the explicit clear.
  auto atPending = std::move(acceptedAtPending_);
  acceptedAtPending_.clear();
  // Taken now because pending_ is reset below, before the value is used. Generation 0 also counts
  // as unsettled, since its rows are still to be tagged in the current form.
  bool unsettled = pending_.has_value() || generation_ == 0;
  if (pending_) {
    // One transaction wrote every row, so all of them carry one generation: the pending one if any
    // row does (the change landed), else the settled one.
    if (!atPending.empty()) {
      // With 4 settled and 5 pending, if rows a and b verify at 5 and c only at 4, then a and b
      // stay, c is dropped and the store goes on at 5. If no row verifies at 5, all rows stay and
      // so does generation 4.
      CachedStore::Rows kept;
      for (auto& row : store_.All()) {
        if (std::find(atPending.begin(), atPending.end(), row.first) != atPending.end()) {
          kept.push_back(std::move(row));
        } else {
          Log::Warningf("{} {}: the value of key \"{}\" is from generation {}, not {}; it reads as absent",
                        label_, LogValue(store_.Database().File()), row.first, generation_, *pending_);
        }
      }
      store_.Hold(std::move(kept));
      generation_ = *pending_;
    }
    pending_.reset();
  }
  // Up to here only memory has changed, which is right for a read-only store as well; the steps
  // below write to disk.
  if (!unsettled || !KeyFileInUse()) return;
  // The normal commit path takes 0 to 1 and settles the key file itself. If an earlier start
  // already committed generation 1, generation_ is 1 by now and only the key file is left to
  // write.
  if (generation_ == 0) {
    CommitAtNextGeneration(store_.All());  // rows in the earlier form are tagged anew
    return;
  }
  // The rows already carry this generation, so it is enough to drop the pending entry from the key
  // file.
  if (auto problem = WriteKeyFile(keyFile_, ProtectedKey{*secret_, generation_, std::nullopt});
      !problem.empty()) {
    Log::Warningf("{} {}: generation {} cannot be recorded as settled ({}); it settles at the next start",
                  label_, LogValue(keyFile_), generation_, problem);
  }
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

// Without a secret the store neither tags nor checks its rows. A random one is enough for values
// that do not outlive the run, as nothing has to verify them later.
std::optional<StoreSecret> ThisRunSecret() {
  if (!SodiumReady()) {
    Log::Error("protected store: libsodium cannot start; values are kept unauthenticated in memory");
    return std::nullopt;
  }
  return RandomSecret();
}

std::unique_ptr<TypedStore> MemoryProtectedStore() {
  return MakeStore({}, std::string(kProtectedLabel), ThisRunSecret());
}

// Moves a key file that holds no key aside, so the one made in its place does not overwrite it.
void MoveKeyFileAside(const std::filesystem::path& keyFile, const std::string& problem) {
  // The stamp is 16 characters plus the terminating zero. It is in UTC, so the names sort by time
  // whatever the local zone.
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  auto aside = keyFile;
  aside += std::string(".corrupt-") + stamp;
  // The error-code form of rename does not throw, so a failed move is reported in the warning and
  // Open can go on to write a new key.
  std::error_code error;
  std::filesystem::rename(keyFile, aside, error);
  Log::Warningf("protected store key {}: {}; {}; values stored under the lost key read as absent",
                LogValue(keyFile), problem,
                error ? "it cannot be moved aside (" + error.message() + ") and is replaced"
                      : "moved aside to " + aside.filename().string());
}
}  // namespace

void SaveFileStore::Open(const std::filesystem::path& dataDir) {
  auto& store = SaveFileSlot();
  // The old store is destroyed before the new one is built, since both may be on the same file.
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

// Settles the key first, then opens the database with it, and removes the old copy of the secret
// from the settings last. When no key can be read or kept, a store in memory takes over.
void ProtectedStore::Open(const std::filesystem::path& dataDir) {
  auto& store = ProtectedSlot();
  store.reset();
  if (!SodiumReady()) {
    // Without libsodium nothing could be verified, so nothing is read from or written to the file.
    store = MemoryProtectedStore();
    return;
  }
  auto keyFile = dataDir / kKeyFileName;
  auto read = ReadKeyFile(keyFile);
  // A key may exist behind the error. Making a new one here would leave the rows on disk
  // unreadable, so neither file is touched.
  if (read.state == KeyFileState::Unreachable) {
    Log::Errorf(
        "protected store key {}: cannot be read ({}); protected values are kept in memory only for this run "
        "and {} is left as it is",
        LogValue(keyFile), read.problem, kProtectedFileName);
    store = MemoryProtectedStore();
    return;
  }
  if (read.state == KeyFileState::Damaged) MoveKeyFileAside(keyFile, read.problem);

  ProtectedKey key = read.key;
  // True once the key in use is known to be in the key file. Only then may the store advance its
  // generation and the copy in the settings be deleted, as that copy could otherwise be the last
  // one.
  bool keyKept = read.state == KeyFileState::Read;
  if (!keyKept) {
    // A secret from the settings keeps its values readable: they verify at generation 0, and the
    // store tags them anew at generation 1 as it opens.
    auto legacy = LegacySecret();
    key = legacy ? ProtectedKey{*legacy, 0, 1} : ProtectedKey{RandomSecret(), 1, std::nullopt};
    // Written before the database is opened, so no row reaches the disk under a secret that is not
    // yet stored.
    if (auto problem = WriteKeyFile(keyFile, key); !problem.empty()) {
      // A new random secret that cannot be kept would be gone after this run, and rows tagged with
      // it could not be read again. A secret from the settings is still there next time, so that
      // case can go on with the file.
      if (!legacy) {
        Log::Errorf(
            "protected store key {}: no key can be kept there ({}); protected values are kept in memory "
            "only for this run",
            LogValue(keyFile), problem);
        store = MemoryProtectedStore();
        return;
      }
      Log::Errorf(
          "protected store key {}: the key cannot be moved out of the settings ({}); it stays there "
          "for now",
          LogValue(keyFile), problem);
      // With no pending generation and, further down, no key file path, the store stays at
      // generation 0, where the existing rows verify.
      key = ProtectedKey{*legacy, 0, std::nullopt};
    } else {
      keyKept = true;
    }
  }
  store = MakeProtectedStore(dataDir / kProtectedFileName, std::string(kProtectedLabel), key,
                             keyKept ? keyFile : std::filesystem::path());
  // The key file is where the secret lives now; a copy in the settings would let it be read there.
  if (keyKept && Settings::HasKey(kLegacySecretKey)) Settings::DeleteKey(kLegacySecretKey);
}

// Leaves an empty store in memory with a fresh secret, so Instance keeps working until the next
// Open.
void ProtectedStore::Close() {
  ProtectedSlot() = MemoryProtectedStore();
}

TypedStore& ProtectedStore::Instance() {
  auto& store = ProtectedSlot();
  if (!store) store = MemoryProtectedStore();
  return *store;
}

}  // namespace engine
