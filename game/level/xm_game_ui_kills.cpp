// The deaths the enemies report: the level's enemy and kill counts, the stored totals and the
// achievements they reach, the level pass with its pass-level and win screens, and leaving the arena.
#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "framework/look.h"
#include "framework/pause.h"
#include "game/audio/sound_manager.h"
#include "game/frontend/text_keys.h"
#include "game/level/screen_history.h"
#include "game/level/stored_totals.h"
#include "game/level/xm_game_ui.h"
#include "game/services/ads.h"
#include "game/services/my_achievements.h"
#include "game/services/my_game_config.h"
#include "game/services/my_icon_ad.h"
#include "game/services/my_review.h"
#include "game/services/my_social.h"
#include "game/services/orva.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "game/state/xm_utility.h"
#include "sdk/localization/localization.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

constexpr int kLastLevel = 12;
constexpr float kScreenDelaySeconds = 0.8f;  // the level's end sinks in before its screen comes up
constexpr float kWinAdvertSeconds = 0.2f;

Ads* HubAds() {
  Orva* hub = Orva::Instance.get();
  return hub ? hub->ads() : nullptr;
}

void Play2D(const engine::ClipRef& clip) {
  if (SoundManager* sounds = SoundManager::Instance.get()) sounds->Play2DSound(clip, 1.f, 0.f);
}

void SetShown(const XM_GameUI::Panel& panel, bool shown) {
  if (engine::Object* o = panel.get()) XM_Utility::Activate(*o, shown);
}

void HideIconAd(XM_GameUI& ui) {
  if (MyIconAD* icon = ui.myIconAD.get()) icon->HideMyIconAd();
}

// "PASS LEVEL (3/12) !" in the player's language, this English text without a localisation table.
void ShowPassLevelText(XM_GameUI& ui, int level) {
  engine::ui::Text* text = ui.PassLevelText.get();
  if (!text) return;
  auto* localized = text->object().GetComponent<sdk::localization::LocalizedText>();
  if (localized && sdk::localization::Get().HasText(TextKeys::kPassLevel)) {
    localized->SetKey(TextKeys::kPassLevel, level);
    return;
  }
  if (localized) localized->key.clear();  // keeps a language change from overwriting the English
  text->SetText("PASS LEVEL (" + std::to_string(level) + "/12) !");
}

}  // namespace

void XM_GameUI::StartKillTally() {
  LoadStoredTotals();
  // The world's tally outlives arena visits: only headshot kills from now on are this visit's.
  headshotKillsSeen_ = CombatTally::Of(world()).headshots;
}

void XM_GameUI::BtnListenPassLevel() {
  if (engine::ui::Button* next = passLevelNextBtn.get())
    next->onClick.Add<&XM_GameUI::OnClickPassLevelUINextBtn>(*this);
  if (engine::ui::Button* exit = passLevelExitBtn.get())
    exit->onClick.Add<&XM_GameUI::OnClickPassLevelUIExitBtn>(*this);
  if (engine::ui::Button* rate = winRateBtn.get()) rate->onClick.Add<&XM_GameUI::OnClickWinUIRateBtn>(*this);
  if (engine::ui::Button* exit = winExitBtn.get())
    exit->onClick.Add<&XM_GameUI::OnClickPassLevelUIExitBtn>(*this);
}

void XM_GameUI::OnEnemyDie() {
  ReportNewHeadshotKills();
  Play2D(getCoinSound);
  // Never below zero: a body that dies after the pass does not show "-1 left".
  currentLevelEnemyCount = std::max(0, currentLevelEnemyCount - 1);
  ShowNumber(hasEnemyCountText, currentLevelEnemyCount);
  ShowNumber(hasKillEnemyCountText, ++currentKillEnemyCount);
  ++XM_Data.TotalNumberOfKillEnemies;
  engine::Settings::SetInt("TotalNumberOfKillEnemies", XM_Data.TotalNumberOfKillEnemies);
  if (XM_Data.hasLoginGoogleplayGames) {
    if (XM_Data.TotalNumberOfKillEnemies > 0 && XM_Data.FirstBlood == 0)
      ReportAchievement(MyAchievements::FirstBlood, &XM_DataState::FirstBlood, "FirstBlood");
    if (XM_Data.TotalNumberOfKillEnemies >= 20 && XM_Data.ItsSoEasy == 0)
      ReportAchievement(MyAchievements::ItsSoEasy, &XM_DataState::ItsSoEasy, "ItsSoEasy");
  }
  CheckIfPassLevel();
}

void XM_GameUI::OnSpiderDie() {
  ReportNewHeadshotKills();
  currentLevelSpiderCount = std::max(0, currentLevelSpiderCount - 1);
  ShowNumber(hasSpiderCountText, currentLevelSpiderCount);
  ShowNumber(hasKillSpiderCountText, ++currentKillSpiderCount);
  ++XM_Data.TotalNumberOfKillSpider;
  engine::Settings::SetInt("TotalNumberOfKillSpider", XM_Data.TotalNumberOfKillSpider);
  CheckIfPassLevel();
}

void XM_GameUI::OnHeadShot() {
  Play2D(getCoinSound);
  ShowNumber(HeadshotEnemyCount, ++currentHeadshotEnemyCount);
  ++XM_Data.TotalNumberOfHeadshot;
  engine::Settings::SetInt("TotalNumberOfHeadshot", XM_Data.TotalNumberOfHeadshot);
  if (!XM_Data.hasLoginGoogleplayGames) return;
  struct Milestone {
    int least;
    std::string_view id;
    int XM_DataState::*flag;
    std::string_view key;
  };
  static constexpr Milestone kMilestones[] = {
      {1, MyAchievements::FirstHeadshot, &XM_DataState::FirstHeadshot, "FirstHeadshot"},
      {10, MyAchievements::Headshot10, &XM_DataState::SuccessPostHeadshotNum_10, "SuccessPostHeadshotNum_10"},
      {20, MyAchievements::Headshot20, &XM_DataState::SuccessPostHeadshotNum_20, "SuccessPostHeadshotNum_20"},
      {30, MyAchievements::Headshot30, &XM_DataState::SuccessPostHeadshotNum_30, "SuccessPostHeadshotNum_30"},
      {40, MyAchievements::Headshot40, &XM_DataState::SuccessPostHeadshotNum_40, "SuccessPostHeadshotNum_40"},
      {50, MyAchievements::Headshot50, &XM_DataState::SuccessPostHeadshotNum_50, "SuccessPostHeadshotNum_50"},
  };
  for (const Milestone& m : kMilestones)
    if (XM_Data.TotalNumberOfHeadshot >= m.least && XM_Data.*m.flag == 0)
      ReportAchievement(m.id, m.flag, m.key);
}

void XM_GameUI::ReportNewHeadshotKills() {
  // The damage handler counts a headshot kill before the death reaches this controller.
  const int headshots = CombatTally::Of(world()).headshots;
  while (headshotKillsSeen_ < headshots) {
    ++headshotKillsSeen_;
    OnHeadShot();
  }
}

void XM_GameUI::ReportAchievement(std::string_view id, int XM_DataState::*flag, std::string_view key) {
  sdk::games::GamesService* platform = MySocial::Platform();
  if (!platform) return;
  // A failed report leaves the flag at 0, so the next qualifying event reports it again.
  platform->ReportProgress(id, 100.0, [flag, key = std::string(key)](bool success) {
    if (!success || !flag) return;
    XM_Data.*flag = 1;
    engine::Settings::SetInt(key, 1);
  });
}

void XM_GameUI::SpawnMagicSkeletonOnce() {
  if (currentLevelCount != kLastLevel || currentLevelEnemyCount != 1) return;
  // Once per level: a spider dying while one skeleton is left must not bring in a second one.
  if (magicSpawnedLevel_ == currentLevelCount) return;
  magicSpawnedLevel_ = currentLevelCount;
  XM_Utility::Instantiate(enemyMagicPrefab, glm::vec3(0.f), glm::identity<glm::quat>(), nullptr);
}

void XM_GameUI::CheckIfPassLevel() {
  // A level passes once; deaths after it (a late body, the player) change nothing.
  if (IsLevelPassed()) return;
  // 1.
  SpawnMagicSkeletonOnce();
  // 2.
  if (currentLevelEnemyCount > 0 || currentLevelSpiderCount > 0) return;
  // The player died first: that death's continue or game over decides; a revive passes it then.
  if (XM_Data.isPlayerDie) return;
  passedLevel_ = currentLevelCount;
  ++levelsPassed;
  engine::Log::Infof("Level {} passed", currentLevelCount);
  // 3.
  currentLevelEnemyCount = currentLevelSpiderCount = 0;
  ++XM_Data.PassLevelTime;
  engine::Settings::SetInt("PassLevelTime", XM_Data.PassLevelTime);
  // 4.
  CanNotMoveAndShoot();
  // 5.
  if (currentLevelCount == kLastLevel) {
    won = true;
    StartRoutine("ShowWinUI", ShowWinUI());
    if (XM_Data.hasLoginGoogleplayGames) ReportAchievement(MyAchievements::AllLevelsPassed, nullptr, {});
  } else {
    if (XM_Data.PassLevelTime % 3 == 0)
      if (Orva* hub = Orva::Instance.get())
        if (auto* review = hub->object().GetComponent<MyReview>()) review->ShowReviewsUI();
    StartRoutine("ShowPassLevelUI", ShowPassLevelUI());
  }
  // 6.
  if (XM_Data.canShowReviewPanel == 0) {
    XM_Data.canShowReviewPanel = 1;
    engine::Settings::SetInt("canShowReviewPanel", 1);
  }
}

void XM_GameUI::OnPlayerReborn() {
  CheckIfPassLevel();
}

engine::Routine XM_GameUI::ShowPassLevelUI() {
  ShowPassLevelText(*this, currentLevelCount);
  SetShown(gameUI, false);
  co_await engine::WaitForSeconds(kScreenDelaySeconds);
  Ads* ads = HubAds();
  if (currentLevelCount > 2 && ads) ads->ShowInterstitialAd();
  SetShown(passLevelUI, true);
  ScreenHistory::Of(world()).Shown("PassLevel");
  if (ads) ads->ShowBannerAd();
  if (MyIconAD* icon = myIconAD.get()) icon->ShowMyIconAd();
}

engine::Routine XM_GameUI::ShowWinUI() {
  SetShown(gameUI, false);
  co_await engine::WaitForSeconds(kScreenDelaySeconds);
  if (Ads* ads = HubAds()) ads->ShowInterstitialAd();
  co_await engine::WaitForSeconds(kWinAdvertSeconds);
  SetShown(winUI, true);
  ScreenHistory::Of(world()).Shown("Win");
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  if (MyIconAD* icon = myIconAD.get()) icon->ShowMyIconAd();
}

void XM_GameUI::OnClickPassLevelUINextBtn() {
  SetShown(passLevelUI, false);
  Play2D(buttonSound);
  if (Ads* ads = HubAds()) ads->HideBannerAd();
  // The icon advert belongs to the pass screen; left up it would sit over the next level's play.
  HideIconAd(*this);
  CanMoveAndShoot();
  ShowNumber(currentLevelCountText, ++currentLevelCount);
  LoadLevel();
  SetShown(gameUI, true);
  ScreenHistory::Of(world()).Shown("HUD");
}

void XM_GameUI::OnClickPassLevelUIExitBtn() {
  LeaveToHome();
}

void XM_GameUI::LeaveToHome() {
  Play2D(buttonSound);
  framework::TimePause::SetPaused(false);
  HideIconAd(*this);
  TriggerOnQuitLevel();
  if (Ads* ads = HubAds()) {
    ads->ShowInterstitialAd();
    ads->ShowBannerAd();
  }
  ScreenHistory::Of(world()).Shown("Home");
  world().LoadScene("Home");
}

void XM_GameUI::OnClickWinUIRateBtn() {
  Play2D(buttonSound);
  XM_Data.hasClickRateBtn_3_2 = 1;
  engine::Settings::SetInt("hasClickRateBtn_3_2", 1);
  const std::string store = MyGameConfig::StoreURL();
  if (store.empty() || !engine::Application::OpenURL(store))
    engine::Log::Warningf("the store page {} could not be opened", engine::LogValue(store));
}

}  // namespace game
