/*
 * Signs the player in to a games service and passes achievement and score reports on to it once
 * that has succeeded. The component owns the service, and a static reference names the one live
 * account. OnStart begins the sign-in, OnUpdate advances the simulated service, and the answer
 * sets hasSignedIn. That flag gates both reports and screens: a report made too early is dropped,
 * while a screen request starts a sign-in instead.
 */
#include "game/services/my_social.h"

#include "engine/core/log.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/time.h"
#include "game/services/channel.h"
#include "game/services/my_achievements.h"
#include "game/services/my_game_config.h"
#include "game/services/orva.h"
#include "game/state/xm_data.h"
#include "sdk/games/simulated_games_service.h"

namespace game {

MySocial& MySocial::Build(engine::World& world, std::unique_ptr<sdk::games::GamesService> platform) {
  engine::Object& object = world.CreateObject("MySocial");
  auto& social = object.AddComponent<MySocial>();
  // Taken before the move: afterwards `platform` is null, the cast would give null and OnUpdate
  // would not tick the service.
  social.simulated_ = dynamic_cast<sdk::games::SimulatedGamesService*>(platform.get());
  social.platform_ = std::move(platform);
  return social;
}

MySocial& BuildMySocial(engine::World& world, const std::filesystem::path& store) {
  sdk::games::GamesSimDef def;
  def.file = store;
  def.achievements = MyAchievements::List();
  return MySocial::Build(world, std::make_unique<sdk::games::SimulatedGamesService>(std::move(def)));
}

sdk::games::GamesService* MySocial::Platform() {
  MySocial* live = Instance.get();
  // The account keeps ownership, so the pointer must not be kept beyond the account's life.
  return live ? live->platform_.get() : nullptr;
}

void MySocial::OnCreate() {
  engine::ClaimPersistentInstance(Instance, *this);
}

void MySocial::OnStart() {
  if (Instance.get() != this) return;
  if (MyGameConfig::ShowRank()) SignIn();
}

void MySocial::OnUpdate() {
  // The simulated service's sign-in delay runs on real time, as a network answer would.
  if (simulated_) simulated_->Tick(engine::Time::unscaledDeltaTime());
}

void MySocial::OnDestroy() {
  // A duplicate being destroyed must leave the live account's reference in place.
  if (Instance.get() == this) Instance.Reset();
}

void MySocial::SignIn() {
  if (!platform_) return;
  // Without an Orva instance the channel counts as Google Play, so the sign-in goes ahead.
  const Channel channel = Orva::Instance ? Orva::Instance->curChannel : Channel::GooglePlay;
  if (channel != Channel::GooglePlay) return;
  // The answer cannot outlive the service, which this component owns: destroying it drops the call.
  platform_->Authenticate([self = engine::Ref<MySocial>(*this)](bool success) {
    MySocial* social = self.get();
    if (!success || !social) return;
    social->hasSignedIn = true;
    // The level controller reports its achievements only while this holds.
    XM_Data.hasLoginGoogleplayGames = true;
    engine::Log::Info("Has Login");
  });
}

bool MySocial::MayReport(std::string_view id) const {
  return platform_ && MyGameConfig::ShowRank() && id != "null" && hasSignedIn;
}

void MySocial::ReportProgress(std::string_view id, double progress) {
  if (!MayReport(id)) return;
  platform_->ReportProgress(id, progress, {});
}

void MySocial::ReportScore(std::int64_t score, std::string_view id) {
  if (!MayReport(id)) return;
  platform_->ReportScore(score, id, {});
}

void MySocial::ShowLeaderboardUI() {
  if (!platform_) return;
  // The screen does not open by itself once the sign-in succeeds; the player has to ask again.
  if (!hasSignedIn) return SignIn();
  platform_->ShowLeaderboardUI();
}

void MySocial::ShowAchievementsUI() {
  if (!platform_) return;
  if (!hasSignedIn) return SignIn();
  platform_->ShowAchievementsUI();
}

}  // namespace game
