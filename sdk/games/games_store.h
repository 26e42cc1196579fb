#pragma once
// Where the simulated games service keeps each user's achievement progress and best scores: one
// SQLite key-value file in the data folder (engine::CachedStore: read from memory, every change
// committed before the call returns), so progress survives restarts and crashes. Knows nothing of
// sign-in or screens.
#include "engine/storage/cached_store.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::games {

struct StoredAchievement {
  int steps = 0;
  bool unlocked = false;
};

// Main thread only.
class GamesStore {
 public:
  // `file` empty keeps everything in memory (tests, runs without a data folder).
  explicit GamesStore(const std::filesystem::path& file);

  StoredAchievement Achievement(std::string_view user, std::string_view id) const;
  void SetAchievement(std::string_view user, std::string_view id, StoredAchievement state);
  std::optional<std::int64_t> Best(std::string_view user, std::string_view leaderboard) const;
  void SetBest(std::string_view user, std::string_view leaderboard, std::int64_t score);

 private:
  static std::string Key(std::string_view user, std::string_view kind, std::string_view id,
                         std::string_view field);
  void Put(const std::string& key, engine::KvType type, std::int64_t value);
  std::optional<std::int64_t> Integer(const std::string& key) const;

  engine::CachedStore store_;
};

}  // namespace sdk::games
