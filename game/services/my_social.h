#pragma once
// MySocial: the player's games-service account for the whole run: it signs the local user in when it
// starts (Google Play builds that show achievements), keeps the games service the level controller
// reports its achievements to, and opens the service's achievements and leaderboard screens.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "sdk/games/games_service.h"

namespace sdk::games {
class SimulatedGamesService;
}

namespace game {

class MySocial : public engine::Component {
 public:
  // The live account; a duplicate brought in by a later scene removes its own object.
  static inline engine::Ref<MySocial> Instance;

  bool hasSignedIn = false;

  // A root object "MySocial" that survives scene loads, reporting to `platform`.
  static MySocial& Build(engine::World& world, std::unique_ptr<sdk::games::GamesService> platform);
  // The games service of the live account; null without one.
  static sdk::games::GamesService* Platform();

  // Authenticates the local user on Google Play builds; the answer arrives later on the main thread.
  void SignIn();
  // Each is dropped unless the game shows achievements, the id is not the text "null" and the player
  // has signed in.
  void ReportProgress(std::string_view id, double progress);
  void ReportScore(std::int64_t score, std::string_view id);
  // Open the service's screen when signed in; otherwise start a sign-in.
  void ShowLeaderboardUI();
  void ShowAchievementsUI();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool MayReport(std::string_view id) const;

  std::unique_ptr<sdk::games::GamesService> platform_;
  sdk::games::SimulatedGamesService* simulated_ = nullptr;  // platform_ when it is the simulated one
};

// A "MySocial" account on the simulated games service of the desktop build, configured with the
// game's achievements and keeping them in `store` (empty: in memory).
MySocial& BuildMySocial(engine::World& world, const std::filesystem::path& store);

}  // namespace game
