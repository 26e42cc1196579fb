/*
 * Lays achievement progress and best scores out as flat integer records in a key-value store.
 * Reads build a key and go through Integer, writes build the same key and go through Put, so both
 * sides must agree on kind and field names.
 */
#include "sdk/games/games_store.h"

#include <fmt/format.h>

namespace sdk::games {

namespace {
engine::KvDatabaseDef StoreDef(const std::filesystem::path& file) {
  engine::KvDatabaseDef def;
  def.file = file;
  def.label = "games service store";
  return def;
}
}  // namespace

GamesStore::GamesStore(const std::filesystem::path& file) : store_(StoreDef(file)) {}

// The service refuses identifiers holding '/', so every part of a key is unambiguous.
std::string GamesStore::Key(std::string_view user, std::string_view kind, std::string_view id,
                            std::string_view field) {
  // For example, user "local-player" and achievement "a1" give
  // "local-player/achievement/a1/steps".
  return fmt::format("{}/{}/{}/{}", user, kind, id, field);
}

std::optional<std::int64_t> GamesStore::Integer(const std::string& key) const {
  const auto* record = store_.Find(key);
  // A record holding another type counts as missing, just like an absent key.
  const auto* value = record ? std::get_if<std::int64_t>(&record->value) : nullptr;
  if (value == nullptr) return std::nullopt;
  return *value;
}

void GamesStore::Put(const std::string& key, engine::KvType type, std::int64_t value) {
  store_.Put(key, engine::KvRecord{type, value, {}});  // a failure is logged by the database
}

StoredAchievement GamesStore::Achievement(std::string_view user, std::string_view id) const {
  StoredAchievement state;
  // An achievement without records reads as zero steps and locked, so nothing has to be created in
  // advance.
  state.steps = static_cast<int>(Integer(Key(user, "achievement", id, "steps")).value_or(0));
  state.unlocked = Integer(Key(user, "achievement", id, "unlocked")).value_or(0) != 0;
  return state;
}

void GamesStore::SetAchievement(std::string_view user, std::string_view id, StoredAchievement state) {
  Put(Key(user, "achievement", id, "steps"), engine::KvType::Int, state.steps);
  // The flag is written as integer 1 or 0 because Integer reads only that alternative.
  Put(Key(user, "achievement", id, "unlocked"), engine::KvType::Bool, state.unlocked ? 1 : 0);
}

std::optional<std::int64_t> GamesStore::Best(std::string_view user, std::string_view leaderboard) const {
  return Integer(Key(user, "leaderboard", leaderboard, "best"));
}

void GamesStore::SetBest(std::string_view user, std::string_view leaderboard, std::int64_t score) {
  // Overwrites whatever is stored; keeping the higher score is up to the caller.
  Put(Key(user, "leaderboard", leaderboard, "best"), engine::KvType::Int, score);
}

}  // namespace sdk::games
