#pragma once
// The games service as the game sees it: sign-in of the local user, achievement progress (unlock,
// increment, percentage), leaderboard scores, and the service's two system screens (achievements,
// leaderboards) as a state the desktop client draws. Implemented by SimulatedGamesService and
// NullGamesService; the achievements and leaderboards themselves are configuration.
//
// Threading: main thread only. Every callback runs later on the main thread, from
// engine::MainThreadQueue::Drain(), never from inside the call that caused it.
// Lifetime: destroying the service drops its callbacks that have not run yet.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::games {

struct LocalUser {
  std::string id;    // stable per user; empty when nobody is signed in
  std::string name;  // shown on the screens
};

struct AchievementDef {
  std::string id;      // as the service issued it, e.g. an 18-character text
  std::string name;    // shown on the achievements screen
  int totalSteps = 0;  // 0: a standard achievement, unlocked in one go; more: incremental in that many steps
};

struct LeaderboardDef {
  std::string id;
  std::string name;
};

// What the achievements screen shows for one achievement.
struct AchievementState {
  AchievementDef def;
  int currentSteps = 0;  // incremental ones only
  bool unlocked = false;
  double percent = 0;  // 0 … 100
};

// What the leaderboards screen shows for one leaderboard: the signed-in user's best score.
struct LeaderboardState {
  LeaderboardDef def;
  std::optional<std::int64_t> best;
};

enum class GamesScreen { None, Achievements, Leaderboards };

struct GamesScreenState {
  GamesScreen screen = GamesScreen::None;
  std::string leaderboardId = {};  // Leaderboards: the one asked for, or empty for all of them
};

// Success or failure of a request; empty functions are skipped.
using GamesCallback = std::function<void(bool success)>;

class GamesService {
 public:
  virtual ~GamesService() = default;

  // Signs the local user in. A call while signed in succeeds at once; a call while a sign-in runs
  // shares its outcome.
  virtual void Authenticate(GamesCallback onDone) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual LocalUser User() const = 0;

  // Every report fails when nobody is signed in, or for an identifier the service does not know.
  // Progress in percent: 100 or more unlocks; on an incremental achievement it sets the steps to
  // at least that share. Progress never goes back, and reports on an unlocked one succeed unchanged.
  virtual void ReportProgress(std::string_view achievementId, double percent, GamesCallback onDone) = 0;
  virtual void Unlock(std::string_view achievementId, GamesCallback onDone) = 0;
  // Incremental achievements only; `steps` must be positive. Steps past the total are dropped.
  virtual void Increment(std::string_view achievementId, int steps, GamesCallback onDone) = 0;
  // Keeps the higher of the stored best and `score`.
  virtual void ReportScore(std::int64_t score, std::string_view leaderboardId, GamesCallback onDone) = 0;

  // Open a system screen; false (and no screen) when nobody is signed in or the leaderboard is unknown.
  virtual bool ShowAchievementsUI() = 0;
  virtual bool ShowLeaderboardUI(std::string_view leaderboardId = {}) = 0;
  virtual GamesScreenState Screen() const = 0;
  virtual void CloseScreen() = 0;

  // The signed-in user's achievements and leaderboards, in configuration order (empty when signed out).
  virtual std::vector<AchievementState> Achievements() const = 0;
  virtual std::vector<LeaderboardState> Leaderboards() const = 0;
};

}  // namespace sdk::games
