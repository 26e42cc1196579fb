#pragma once
// A games service that is not there: sign-in and every report fail, no screen opens. For builds and
// channels without a games service. Answers arrive through the main-thread queue like real ones.
#include "sdk/games/games_service.h"

#include <memory>

namespace sdk::games {

class NullGamesService final : public GamesService {
 public:
  void Authenticate(GamesCallback onDone) override { Fail(std::move(onDone)); }
  bool IsAuthenticated() const override { return false; }
  LocalUser User() const override { return {}; }
  void ReportProgress(std::string_view, double, GamesCallback onDone) override { Fail(std::move(onDone)); }
  void Unlock(std::string_view, GamesCallback onDone) override { Fail(std::move(onDone)); }
  void Increment(std::string_view, int, GamesCallback onDone) override { Fail(std::move(onDone)); }
  void ReportScore(std::int64_t, std::string_view, GamesCallback onDone) override { Fail(std::move(onDone)); }
  bool ShowAchievementsUI() override { return false; }
  bool ShowLeaderboardUI(std::string_view = {}) override { return false; }
  GamesScreenState Screen() const override { return {}; }
  void CloseScreen() override {}
  std::vector<AchievementState> Achievements() const override { return {}; }
  std::vector<LeaderboardState> Leaderboards() const override { return {}; }

 private:
  void Fail(GamesCallback onDone);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk::games
