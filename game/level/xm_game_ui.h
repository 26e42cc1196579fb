#pragma once
// XM_GameUI: the level controller of an arena scene. It owns the in-level screens and the level
// loop: it numbers the levels of an arena visit from 1, configures each from the tier table, fills
// the cover points with enemies and the crate points with crates, and places the player.
//
// One class, several files: xm_game_ui.cpp holds creation, start and the two events;
// xm_game_ui_level.cpp the level load and the spawning routines; xm_game_ui_kills.cpp the deaths the
// enemies report, the level pass with its pass-level and win screens, and leaving the arena. The
// offers, death and continue, and the HUD/pause/scope add their operations in files of their own.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_crate_control.h"
#include "game/state/xm_data.h"

namespace framework {
class PlayerEvents;
class PlayerDamageHandler;
class TouchArea;
class Camera;
class TouchLookControl;
class MobileInput;
}  // namespace framework

namespace game {

class XM_PlayerInventory;
class MyIconAD;
class Ads;

// One row of the level table.
struct LevelTier {
  int tier;
  SkeletonType look;
  int skeletons;
  int spiders;
  int emptyCrates;
  int ammoCrates;
};
// The tier of level n (levels 13 and above play as tier 1).
LevelTier TierForLevel(int n);

class XM_GameUI : public engine::Component {
 public:
  using Panel = engine::Ref<engine::Object>;
  using Label = engine::Ref<engine::ui::Text>;
  using ButtonRef = engine::Ref<engine::ui::Button>;

  // --- Screens ---
  Panel gameUI, pauseUI, passLevelUI, gameOverUI, winUI, chooseWeaponUI, chooseWeaponRoot, chooseBulletRoot,
      continueUI, tipsUI, lowHealthUI, zoomUI;
  Panel optionsUI;  // the options screen the pause screen opens (its Back returns to the pause screen)

  // --- Texts ---
  Label tipsText, timeCountText_ContinueUI, currentLevelCountText, hasAmmoCountText, hasHealthCountText,
      hasEnemyCountText, hasSpiderCountText, hasKillEnemyCountText, hasKillSpiderCountText,
      HeadshotEnemyCount, PassLevelText, lookValueText, smoothValueText;

  // --- Buttons (each handler's own file wires its buttons in BtnListen) ---
  ButtonRef pauseBtn, nextWeaponBtn, reloadBtn, zoomBtn, continueBtn, addBulletBtn, passLevelExitBtn,
      passLevelNextBtn, gameOverExitBtn, gameOverShareBtn, pauseExitBtn, pauseResumeBtn, CloseChooseWeaponBtn,
      chooseWeaponABtn, chooseWeaponBBtn, chooseWeaponCBtn, chooseBulletABtn, chooseBulletBBtn,
      chooseBulletCBtn;
  ButtonRef pauseOptionsBtn, optionsBackBtn;  // the pause screen's Options, the options screen's Back

  // --- Cameras ---
  engine::Ref<framework::Camera> myMainCamera, myWeaponCamera;

  // --- Player references ---
  engine::Ref<engine::Object> Player;
  engine::Ref<XM_PlayerInventory> myXM_PlayerInventory;
  engine::Ref<framework::PlayerEvents> myPlayerEvent;
  engine::Ref<framework::PlayerDamageHandler> myDamageHandler;
  // The move and shoot touch areas: with both disabled the player neither moves nor fires.
  engine::Ref<framework::TouchArea> MoveCollider, ShootCollider;

  // --- Templates spawned through XM_Utility ---
  const engine::Prefab* enemyPrefab = nullptr;
  const engine::Prefab* enemyMagicPrefab = nullptr;
  const engine::Prefab* spiderPrefab = nullptr;
  const engine::Prefab* crateNullPrefab = nullptr;
  const engine::Prefab* crateGetBulletPrefab = nullptr;

  // --- Layout ---
  engine::Ref<XM_CoverControl> CoverControl;
  engine::Ref<XM_CrateControl> CrateControl;

  // --- Tuning ---
  int videoUIShowSeconds = 5;

  // --- Runtime state of the level ---
  int currentLevelCount = 0;
  int currentLevelMaxEnemyCount = 0;
  int currentLevelEnemyCount = 0;
  int currentLevelMaxSpiderCount = 0;
  int currentLevelSpiderCount = 0;
  int currentCrateNullCount = 0;
  int currentCrateGetBulletCount = 0;
  int currentKillEnemyCount = 0;
  int currentKillSpiderCount = 0;
  int currentHeadshotEnemyCount = 0;
  int currentSeconds = 0;
  int currentCoverNodeID = 0;
  int currentCrateNodeID = 0;
  glm::vec3 enemyBornPos{0.f};
  glm::vec3 crateBornPos{0.f};

  // --- Offer state (weapon list) ---
  std::vector<std::string> hasWeaponList;

  // --- Weapon and ammunition offers (xm_game_ui_offers.cpp) ---
  // The seven weapons, numbered as the inventory numbers their items.
  enum class Weapons { Null = 0, Deagle = 1, AK47 = 2, M4A1 = 3, MAC10 = 4, P90 = 5, AUG = 6, M95 = 7 };
  static constexpr std::string_view Gun_Deagle = "Deagle", Gun_AK47 = "AK47", Gun_M4A1 = "M4A1",
                                    Gun_MAC10 = "MAC10", Gun_P90 = "P90", Gun_AUG = "AUG", Gun_M95 = "M95";
  // Slot decorations: weapon video mark, gift, free, ammunition video and paid marks, the anchors the
  // display models sit on, and the seven display models.
  Panel chooseWeaponVideoA, chooseWeaponVideoB, chooseWeaponVideoC;
  Panel chooseBulletAGiftObj, chooseBulletBGiftObj, chooseBulletCGiftObj;
  Panel freeAddBulletA, freeAddBulletB, freeAddBulletC;
  Panel chooseBulletVideoA, chooseBulletVideoB, chooseBulletVideoC;
  Panel videoADA, videoADB, videoADC;
  Panel WeaponAPoint, WeaponBPoint, WeaponCPoint;
  Panel addBulletWeaponAPoint, addBulletWeaponBPoint, addBulletWeaponCPoint;
  Panel Deagle_1, AK47_2, M4A1_3, MAC10_4, P90_5, AUG_6, M95_7;
  Label chooseWeaponAText, chooseWeaponBText, chooseWeaponCText, chooseBulletAText, chooseBulletBText,
      chooseBulletCText;
  Label addBulletA1Count, addBulletA2Count, addBulletB1Count, addBulletB2Count, addBulletC1Count,
      addBulletC2Count;
  engine::ClipRef buttonSound, gunPickUp;  // buttonSound: every screen's buttons
  Weapons myCurrentWeaponA = Weapons::Null, myCurrentWeaponB = Weapons::Null,
          myCurrentWeaponC = Weapons::Null;
  bool hasGetWeaponA = false, hasGetWeaponB = false, hasGetWeaponC = false;
  bool hasGetBulletA = false, hasGetBulletB = false, hasGetBulletC = false;
  std::string WeaponAName, WeaponBName, WeaponCName;
  bool hasFreeGetBullet = false;
  std::string currentGetWeaponName;
  int currentGetWeaponCount = 0;  // free picks made, 0 to 2
  int offersTaken = 0;            // weapons and ammunition grants the offer screen gave in this visit

  engine::Routine ShowChooseWeaponUI();
  engine::Routine ShowChooseBulletUI();
  void OnClickChooseWeaponUIWeaponABtn();
  void OnClickChooseWeaponUIWeaponBBtn();
  void OnClickChooseWeaponUIWeaponCBtn();
  void OnClickChooseWeaponUIBulletABtn();
  void OnClickChooseWeaponUIBulletBBtn();
  void OnClickChooseWeaponUIBulletCBtn();
  void OnClickChooseWeaponUICloseBtn();
  void OnClickAddBulletBtn();
  // Shows the add-ammunition button while a slot's ammunition grant is still open.
  void TryShowAddBulletBtn();
  // A slot's draw: a random weapon not owned yet; false, with the slot untouched, when all are owned.
  bool RandomGetWeaponA();
  bool RandomGetWeaponB();
  bool RandomGetWeaponC();
  void GetWeaponABullet();
  void GetWeaponBBullet();
  void GetWeaponCBullet();
  // Listener of the ad controller's completed rewarded video while the controller is enabled.
  void OnRewardVideoCompleted();
  // Pays out the reward for `placement` (the placement as it stood when the video completed) a second
  // later.
  engine::Routine StartCheckingRewards(AdPlacement placement);
  void OnSuccessRewarded(AdPlacement placement);

  // --- Statics ---
  static inline engine::Ref<XM_GameUI> Instance;
  static inline engine::Event<> OnGameOver;
  static inline engine::Event<> OnQuitLevel;

  static void TriggerOnQuitLevel();
  void LoadLevel();
  engine::Routine CreateEnemy(const engine::Prefab* enemyA, int enemyACount, const engine::Prefab* enemyB,
                              int enemyBCount);
  engine::Routine CreateCrate(const engine::Prefab* crateA, int crateACount, const engine::Prefab* crateB,
                              int crateBCount);
  // A skeleton (the magic one too) or a spider died; its behaviour calls this once per death.
  void OnEnemyDie();
  void OnSpiderDie();
  // The revive after a completed continue video; the reward dispatch runs it.
  void RevivePlayer();
  void BtnListen();
  void OnShowTipsUI();

  // --- Kill tally, level completion, the pass and win screens (xm_game_ui_kills.cpp) ---
  engine::ClipRef getCoinSound;
  engine::Ref<MyIconAD> myIconAD;
  ButtonRef winRateBtn, winExitBtn;  // the win screen's buttons (the exit leaves for "Home")
  int levelsPassed = 0;              // levels passed in this arena visit
  bool won = false;                  // level 12 was passed: the win screen ends the visit

  // A headshot was scored: counted, stored and tested against the headshot achievements. Headshot
  // kills of skeletons and spiders report here as their deaths arrive.
  void OnHeadShot();
  void OnClickPassLevelUINextBtn();
  void OnClickPassLevelUIExitBtn();
  void OnClickWinUIRateBtn();
  // Leaves the arena for the home screen: the quit-level event first, then "Home" loads.
  void LeaveToHome();
  // True from the death that passed the running level until the next level loads: a player death
  // after it changes nothing, and no later death passes the level again.
  bool IsLevelPassed() const { return passedLevel_ == currentLevelCount && currentLevelCount > 0; }
  // The player came back to life: a level whose last enemy died while the player was dead passes now.
  void OnPlayerReborn();
  // At creation: the stored totals are loaded and the headshot count of this visit starts.
  void StartKillTally();
  void BtnListenPassLevel();
  // --- Death, continue, game over and the low-health warning (xm_game_ui_death.cpp) ---
  engine::ClipRef lowHealthSound;
  bool continueGame = false;          // the continue button was pressed
  bool hasShowContinueVideo = false;  // a continue was granted in this visit
  bool hasShowLowHealthUI = false;
  bool isGameOver = false;  // nothing sets it; when set it ends the low-health blinking
  // Health at or under this share of the maximum starts the low-health warning.
  static constexpr float kLowHealthShare = 0.3f;
  // How long a continue whose reward has arrived may wait for the revive it is due.
  static constexpr float kRewardDueSeconds = 2.f;

  void OnPlayerDie();
  void OnClickGameUIContinueVideoBtn();
  void OnClickGameOverUIExitBtn();
  void OnClickGameOverUIShareBtn();
  void OnShowLowHealthUI();
  void PlayerDie();
  engine::Routine ShowContinueGameUI();
  engine::Routine ShowGameOverUI();
  engine::Routine ShowLowHealthUI();
  engine::Routine ContinueFailed();
  engine::Routine ShowVideoNotReadyTips();
  engine::Routine ShowVideoSkippledTips();
  engine::Routine ShowVideoFailedTips();
  // The advert controller's news about a continue video: its reward, or its closing.
  void OnContinueRewardArrived();
  void OnContinueVideoClosed();
  bool gameOverStarted() const { return gameOverStarted_; }

  // --- HUD, pause, look settings and scope (xm_game_ui_hud.cpp) ---
  engine::Ref<engine::ui::Slider> lookSlider, smoothSlider, zoomSlider;
  engine::Ref<framework::TouchLookControl> LookSensitivityControl;
  engine::Ref<framework::MobileInput> PlayerTouchSmooth;
  engine::ClipRef zoomButtonSound;
  static constexpr float kPauseUIDelaySeconds = 0.3f;    // from the pause button to the pause screen
  static constexpr float kPauseGameDelaySeconds = 0.5f;  // from the pause screen to stopped time

  void OnClickGameUIPauseBtn();
  void OnClickGameUINextWeaponBtn();
  void OnClickGameUIReloadBtn();
  void OnClickGameUIZoomBtn();
  void OnClickPauseUIExitBtn();
  void OnClickPauseUIResumeBtn();
  void OnClickPauseUIOptionsBtn();
  // The options screen went back to the pause screen: its look settings are put in force again.
  void OnOptionsClosed();
  // The pause menu as a desktop's Escape drives it: open from play (while the HUD shows), closed
  // again from the pause screen (resume) or the options screen (back to the pause screen).
  bool PauseMenuOpen() const { return pauseMenuOpen_; }
  void OpenPauseMenu();
  void ClosePauseMenu();
  void OnLookValueChanged();
  void OnClickPauseUIChangeLookValue() { OnLookValueChanged(); }
  void OnSmoothValueChanged();
  void OnClickPauseUIChangeSmoothValue() { OnSmoothValueChanged(); }
  void OnClickZoomUIChangeZoomView();
  void OnClickZoomUQuitZoomBtn();
  void OnClickZoomUIShootBtn();
  void CanMoveAndShoot();
  void CanNotMoveAndShoot();
  void PauseGame();
  engine::Routine ShowPauseUI();
  // Two-decimal truncation toward zero, in single precision: 0.567 → 0.56, −0.567 → −0.56.
  static float Round(float f);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // --- Offers: one implementation for the three slots ---
  enum class OfferSlot { A, B, C };
  struct SlotParts;
  SlotParts Slot(OfferSlot slot);
  void BtnListenOffers();
  void OnEnableOffers();
  void OnDisableOffers();
  void ChooseWeapon(OfferSlot slot);
  bool RandomGetWeapon(OfferSlot slot);
  void PaidGetWeapon(OfferSlot slot);
  void ChooseBullet(OfferSlot slot);
  void GetWeaponBullet(OfferSlot slot);
  void PaidGetBullet(OfferSlot slot);
  void ShowTip(const glm::vec4& colour, const std::string& text);
  bool OfferScreenShown() const;
  engine::Ref<Ads> rewardAds_;  // the ad controller OnRewardVideoCompleted listens to

  void SpawnOnFreeCoverPoint(const engine::Prefab* enemy);
  void SpawnOnFreeCratePoint(const engine::Prefab* crate);

  // --- Kill tally ---
  void CheckIfPassLevel();
  void SpawnMagicSkeletonOnce();
  void ReportNewHeadshotKills();
  void ReportAchievement(std::string_view id, int XM_DataState::*flag, std::string_view key);
  engine::Routine ShowPassLevelUI();
  engine::Routine ShowWinUI();
  int passedLevel_ = 0;        // the level number the pass latch holds, 0 for none
  int magicSpawnedLevel_ = 0;  // the level whose magic skeleton was spawned, 0 for none
  int headshotKillsSeen_ = 0;  // headshot kills of the world's tally already reported
  // Death, continue and game over.
  void BtnListenDeath();
  void OnEnableDeath();
  void OnDisableDeath();
  bool LevelAlreadyPassed() const;
  void KeepPlayerAfterPass();
  void ShowTips(std::string_view text);
  bool gameOverStarted_ = false;        // PlayerDie ran: the visit is over
  bool continueRewardArrived_ = false;  // the continue video's reward came; its revive is due

  // HUD, pause, look settings and scope.
  void BtnListenHud();
  void ApplyStoredLookSettings();
  void UpdateTouchLook();
  void WatchHealth();
  void ShowHud(bool shown);
  // A death ends the views of play: an open scope closes and a pause on its way is dropped.
  void CloseViewsForDeath();
  bool hudShown_ = false;       // the HUD was up in the last frame (for the screens shown)
  bool pauseMenuOpen_ = false;  // from the pause button until resume, leave or a death
};

// Shows a number in a text that may be absent.
void ShowNumber(const engine::Ref<engine::ui::Text>& text, int value);

}  // namespace game
