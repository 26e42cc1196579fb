#pragma once
// The simulated games service of the desktop build: a local user who signs in after a short delay
// (or is configured to fail), and achievements and leaderboards kept in the data folder (GamesStore)
// so progress survives restarts. The app calls Tick() every frame with the real frame time; the
// sign-in delay runs on that clock, so tests and headless runs are deterministic.
//
// Threading: main thread only, as GamesService says. Report answers are posted at once and arrive in
// the next Drain(); the sign-in answer is posted by the Tick() that passes its delay.
// Lifetime: destroying the service drops callbacks not yet run; everything reported is already stored.
#include "sdk/games/games_service.h"
#include "sdk/games/games_store.h"

#include <filesystem>
#include <memory>
#include <set>

namespace sdk::games {

// <data folder>/games.db (engine::Application::PersistentDataPath), where a build keeps its progress.
std::filesystem::path GamesStoreFile();

struct GamesSimDef {
  std::filesystem::path file;       // GamesStoreFile() in a build; empty keeps the progress in memory
  double signInDelaySeconds = 0.5;  // real seconds from Authenticate to its answer
  bool signInSucceeds = true;       // false: every sign-in fails, as with no account or no network
  LocalUser user{.id = "local-player", .name = "Player"};
  std::vector<AchievementDef> achievements;  // identifiers holding '/' or repeated ones are refused
  std::vector<LeaderboardDef> leaderboards;
};

class SimulatedGamesService final : public GamesService {
 public:
  explicit SimulatedGamesService(GamesSimDef def);

  // Main thread, once per frame. `realSeconds` is the unscaled frame time; negative or not finite is
  // ignored.
  void Tick(double realSeconds);

  void Authenticate(GamesCallback onDone) override;
  bool IsAuthenticated() const override { return signedIn_; }
  LocalUser User() const override { return signedIn_ ? def_.user : LocalUser{}; }
  void ReportProgress(std::string_view achievementId, double percent, GamesCallback onDone) override;
  void Unlock(std::string_view achievementId, GamesCallback onDone) override;
  void Increment(std::string_view achievementId, int steps, GamesCallback onDone) override;
  void ReportScore(std::int64_t score, std::string_view leaderboardId, GamesCallback onDone) override;
  bool ShowAchievementsUI() override;
  bool ShowLeaderboardUI(std::string_view leaderboardId = {}) override;
  GamesScreenState Screen() const override { return screen_; }
  void CloseScreen() override { screen_ = {}; }
  std::vector<AchievementState> Achievements() const override;
  std::vector<LeaderboardState> Leaderboards() const override;

 private:
  const AchievementDef* FindAchievement(std::string_view id) const;
  const LeaderboardDef* FindLeaderboard(std::string_view id) const;
  // The achievement a report may change, or null after refusing the report (answered false).
  const AchievementDef* Reportable(std::string_view id, std::string_view what, const GamesCallback& onDone);
  // Stores at least `steps` (clamped to the total; reaching it unlocks) and answers true.
  void Advance(const AchievementDef& def, int steps, bool unlock, GamesCallback onDone);
  AchievementState StateOf(const AchievementDef& def) const;
  void Answer(GamesCallback onDone, bool success);
  void Refuse(std::string_view what, std::string_view id, std::string_view why, const GamesCallback& onDone);

  GamesSimDef def_;
  GamesStore store_;
  double now_ = 0;  // seconds of Tick time
  bool signedIn_ = false;
  bool signingIn_ = false;
  double signInDue_ = 0;
  std::vector<GamesCallback> signInWaiting_;
  GamesScreenState screen_;
  std::set<std::string, std::less<>> warned_;  // refusals logged once per identifier and reason
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk::games
