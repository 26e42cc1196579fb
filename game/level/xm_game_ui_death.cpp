// The player's death, the one continue of an arena visit, the revive, game over and the low-health
// warning.
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/storage/settings.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "game/audio/sound_manager.h"
#include "game/frontend/text_keys.h"
#include "game/level/player_born_pos.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/level/xm_player_inventory.h"
#include "game/services/ads.h"
#include "game/services/my_game_config.h"
#include "game/services/my_icon_ad.h"
#include "game/services/orva.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "sdk/localization/localization.h"
#include "sdk/share/share_sheet.h"

namespace game {
namespace {

constexpr float kContinueUIDelaySeconds = 0.8f;  // from the death to the continue screen
constexpr float kGameOverUIDelaySeconds = 0.2f;  // from the interstitial request to the screen
constexpr float kContinueFailedSeconds = 0.5f;   // grace before a failed continue ends the game
constexpr float kTipsSeconds = 2.f;
constexpr int kGameOverInterstitialLevel = 3;  // game overs before this level show no interstitial

void Show(const engine::Ref<engine::Object>& panel, bool shown) {
  if (engine::Object* o = panel.get()) o->SetActive(shown);
}

Ads* HubAds() {
  return Orva::Instance ? Orva::Instance->ads() : nullptr;
}

}  // namespace

void XM_GameUI::OnEnableDeath() {
  if (framework::PlayerEvents* events = myPlayerEvent.get())
    events->playerDied.Add<&XM_GameUI::OnPlayerDie>(*this);
  if (Ads* ads = HubAds()) {
    ads->OnRewardVideoCompletedEvent.Add<&XM_GameUI::OnContinueRewardArrived>(*this);
    ads->OnRewardVideoClosedEvent.Add<&XM_GameUI::OnContinueVideoClosed>(*this);
  }
}

void XM_GameUI::OnDisableDeath() {
  if (framework::PlayerEvents* events = myPlayerEvent.get())
    events->playerDied.Remove<&XM_GameUI::OnPlayerDie>(*this);
  if (Ads* ads = HubAds()) {
    ads->OnRewardVideoCompletedEvent.Remove<&XM_GameUI::OnContinueRewardArrived>(*this);
    ads->OnRewardVideoClosedEvent.Remove<&XM_GameUI::OnContinueVideoClosed>(*this);
  }
}

void XM_GameUI::BtnListenDeath() {
  if (continueBtn) continueBtn->onClick.Add<&XM_GameUI::OnClickGameUIContinueVideoBtn>(*this);
  if (gameOverExitBtn) gameOverExitBtn->onClick.Add<&XM_GameUI::OnClickGameOverUIExitBtn>(*this);
  if (gameOverShareBtn) gameOverShareBtn->onClick.Add<&XM_GameUI::OnClickGameOverUIShareBtn>(*this);
}

// --- Low-health warning ----------------------------------------------------------------------------

void XM_GameUI::OnShowLowHealthUI() {
  // One blinking routine at a time: a second one would flip the panel back at once.
  if (hasShowLowHealthUI) return;
  StartRoutine("ShowLowHealthUI", ShowLowHealthUI());
  hasShowLowHealthUI = true;
}

engine::Routine XM_GameUI::ShowLowHealthUI() {
  while (true) {
    if (isGameOver) co_return;
    co_await engine::WaitForSeconds(1);
    SoundManager::PlaySound(lowHealthSound);
    if (engine::Object* panel = lowHealthUI.get()) panel->SetActive(!panel->activeSelf());
    co_await engine::WaitForSeconds(1);
  }
}

// --- Death -----------------------------------------------------------------------------------------

// Every skeleton and spider of the level is dead (the pass is on its way), or its screen is up.
bool XM_GameUI::LevelAlreadyPassed() const {
  if (IsLevelPassed()) return true;
  if (currentLevelCount > 0 && currentLevelEnemyCount <= 0 && currentLevelSpiderCount <= 0) return true;
  const engine::Object* pass = passLevelUI.get();
  const engine::Object* win = winUI.get();
  return (pass && pass->activeSelf()) || (win && win->activeSelf());
}

// A death that comes after the level was passed (a shot still on its way) does not undo the pass:
// the player goes on at full health, so the next level starts with a live player.
void XM_GameUI::KeepPlayerAfterPass() {
  if (framework::PlayerDamageHandler* health = myDamageHandler.get()) health->Revive();
  if (framework::PlayerEvents* events = myPlayerEvent.get()) {
    events->dead.Stop();
    events->SetGameplayInput(true);
  }
  if (XM_PlayerInventory* bridge = myXM_PlayerInventory.get()) bridge->OnPlayerReborn();
  engine::Log::Info("the player died after the level was passed; the pass stands and the player goes on");
}

void XM_GameUI::OnPlayerDie() {
  if (LevelAlreadyPassed()) {
    KeepPlayerAfterPass();
    return;
  }
  XM_Data.isPlayerDie = true;
  CanNotMoveAndShoot();
  CloseViewsForDeath();
  // The warning stops; its panel keeps the state it had.
  StopRoutine("ShowLowHealthUI");
  if (hasShowContinueVideo) {
    PlayerDie();
  } else {
    StartRoutine("ShowContinueGameUI", ShowContinueGameUI());
  }
  ++XM_Data.TotalNumberOfDie;
  engine::Settings::SetInt("TotalNumberOfDie", XM_Data.TotalNumberOfDie);
  ++CombatTally::Of(world()).playerDeaths;
}

engine::Routine XM_GameUI::ShowContinueGameUI() {
  Ads* ads = HubAds();
  if (!ads || !ads->HasRewardAd() || hasShowContinueVideo) {
    PlayerDie();
    co_return;
  }
  ShowHud(false);
  co_await engine::WaitForSeconds(kContinueUIDelaySeconds);
  currentSeconds = videoUIShowSeconds;
  Show(continueUI, true);
  ScreenHistory::Of(world()).Shown("Continue");
  ShowNumber(timeCountText_ContinueUI, videoUIShowSeconds);
  for (int i = 0; i <= videoUIShowSeconds; ++i) {
    ShowNumber(timeCountText_ContinueUI, currentSeconds);
    co_await engine::WaitForSeconds(1);
    --currentSeconds;
    ShowNumber(timeCountText_ContinueUI, currentSeconds);
  }
  Show(continueUI, false);
  if (!continueGame) PlayerDie();
}

void XM_GameUI::OnClickGameUIContinueVideoBtn() {
  SoundManager::PlaySound(buttonSound);
  continueGame = true;
  Show(continueUI, false);
  GameData.RwdPlacement = AdPlacement::RwdContinueGame;
  Ads* ads = HubAds();
  if (ads && ads->HasRewardAd()) {
    ads->ShowRewardAd();
    return;
  }
  // The video went away between the countdown and the press: without this the player would stay
  // dead with no screen at all. The tip says why the game ends.
  StartRoutine("ShowVideoNotReadyTips", ShowVideoNotReadyTips());
  StartRoutine("ContinueFailed", ContinueFailed());
}

void XM_GameUI::OnContinueRewardArrived() {
  if (GameData.RwdPlacement != AdPlacement::RwdContinueGame) return;
  if (!continueGame || hasShowContinueVideo || !XM_Data.isPlayerDie || gameOverStarted_) return;
  continueRewardArrived_ = true;
}

void XM_GameUI::OnContinueVideoClosed() {
  if (GameData.RwdPlacement != AdPlacement::RwdContinueGame) return;
  if (!continueGame || hasShowContinueVideo || !XM_Data.isPlayerDie || gameOverStarted_) return;
  if (!continueRewardArrived_) StartRoutine("ShowVideoSkippledTips", ShowVideoSkippledTips());
  StopRoutine("ContinueFailed");
  StartRoutine("ContinueFailed", ContinueFailed());
}

engine::Routine XM_GameUI::ContinueFailed() {
  co_await engine::WaitForSeconds(kContinueFailedSeconds);
  // A video that paid its reward is revived by the reward dispatch a moment after the reward came;
  // wait for that revive instead of ending the game under it.
  float waited = 0.f;
  while (continueRewardArrived_ && !hasShowContinueVideo && waited < kRewardDueSeconds) {
    co_await engine::NextFrame();
    waited += engine::Time::deltaTime();
  }
  // The revive sets both; an enemy enabled since may already have cleared isPlayerReborn.
  if (XM_Data.isPlayerReborn || hasShowContinueVideo) co_return;
  PlayerDie();
}

void XM_GameUI::RevivePlayer() {
  if (gameOverStarted_ || !XM_Data.isPlayerDie) {
    engine::Log::Warning(gameOverStarted_ ? "a continue reward came after the game was over; no revive"
                                          : "a continue reward came for a living player; no revive");
    return;
  }
  StopRoutine("ContinueFailed");
  continueRewardArrived_ = false;
  // Back to play.
  continueGame = true;
  hasShowContinueVideo = true;
  Show(continueUI, false);
  ShowHud(true);
  CanMoveAndShoot();
  // A new life at full health.
  if (framework::PlayerDamageHandler* health = myDamageHandler.get()) health->Revive();
  framework::PlayerEvents* events = myPlayerEvent.get();
  if (events) events->dead.Stop();
  // The enemies take up the fight again.
  XM_Data.isPlayerReborn = true;
  XM_Data.isPlayerDie = false;
  if (events) events->SetGameplayInput(true);
  if (XM_PlayerInventory* bridge = myXM_PlayerInventory.get()) bridge->OnPlayerReborn();
  // The warning starts afresh the next time health runs low.
  StopRoutine("ShowLowHealthUI");
  hasShowLowHealthUI = false;
  Show(lowHealthUI, false);
  // On the Bridge the player may have died on a door; elsewhere it revives where it fell.
  if (XM_Data.CurrentSelectedMap == MyMap::Bridge)
    if (engine::Object* player = Player.get())
      if (auto* bornPos = player->GetComponent<PlayerBornPos>()) bornPos->OnResetPlayerPos();
  ++CombatTally::Of(world()).continues;
  engine::Log::Info("Reborn");
  // A level whose last enemy died while the player was dead passes now.
  OnPlayerReborn();
}

// --- Game over -------------------------------------------------------------------------------------

void XM_GameUI::PlayerDie() {
  // Once per visit: a failed continue and the countdown's end may both get here.
  if (gameOverStarted_) return;
  gameOverStarted_ = true;
  StopRoutine("ContinueFailed");
  // Nothing of play stays live under the game-over screen.
  ShowHud(false);
  Show(continueUI, false);
  StartRoutine("ShowGameOverUI", ShowGameOverUI());
  OnGameOver.Raise();
}

engine::Routine XM_GameUI::ShowGameOverUI() {
  if (currentLevelCount >= kGameOverInterstitialLevel) {
    GameData.CurrentIntPlacement = AdPlacement::IntGameOver;
    if (Ads* ads = HubAds()) ads->ShowInterstitialAd();
  }
  co_await engine::WaitForSeconds(kGameOverUIDelaySeconds);
  Show(gameOverUI, true);
  ScreenHistory::Of(world()).Shown("GameOver");
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  if (MyIconAD* icon = myIconAD.get()) icon->ShowMyIconAd();
}

void XM_GameUI::OnClickGameOverUIExitBtn() {
  OnClickPauseUIExitBtn();
}

void XM_GameUI::OnClickGameOverUIShareBtn() {
  sdk::share::Get().Share(MyGameConfig::ShareText() + " " + MyGameConfig::StoreURL());
}

// --- Tips ------------------------------------------------------------------------------------------

void XM_GameUI::ShowTips(std::string_view text) {
  if (engine::ui::Text* tips = tipsText.get()) tips->SetText(text);
  OnShowTipsUI();
}

engine::Routine XM_GameUI::ShowVideoNotReadyTips() {
  ShowTips(sdk::localization::Get().Get(TextKeys::kVideoIsNotReady));
  co_await engine::WaitForSeconds(kTipsSeconds);
  Show(tipsUI, false);
}

engine::Routine XM_GameUI::ShowVideoSkippledTips() {
  ShowTips(sdk::localization::Get().Get(TextKeys::kVideoWasSkipped));
  co_await engine::WaitForSeconds(kTipsSeconds);
  Show(tipsUI, false);
}

engine::Routine XM_GameUI::ShowVideoFailedTips() {
  ShowTips(sdk::localization::Get().Get(TextKeys::kVideoWasFailed));
  co_await engine::WaitForSeconds(kTipsSeconds);
  Show(tipsUI, false);
}

}  // namespace game
