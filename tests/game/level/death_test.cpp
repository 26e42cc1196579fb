/*
 * Plays the player's death in a running level and follows it to one of its ends: a revive through
 * the continue video, or the game-over screen. Each test starts a visit, kills the player,
 * advances game time in measured steps and then reads the screens, the stored totals and the
 * combat tally. The steps are chosen to fall on either side of a delay, so changing a delay in the
 * game means changing them too. Tests that loop over cases tear the visit down after each one, and
 * gtest calls TearDown again after the body, so it has to bear a second call.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/storage/settings.h"
#include "framework/camera.h"
#include "framework/look.h"
#include "game/level/player_born_pos.h"
#include "game/services/my_game_config.h"
#include "sdk/share/share_sheet.h"
#include "tests/game/level/level_flow_fixture.h"

namespace game::test {
namespace {

using DeathTest = LevelFlowTest;

bool Contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(DeathTest, TheCountdownRunsFiveToZeroAndTheGameIsOverSixSecondsAfterItAppeared) {
  StartVisit();
  int gameOvers = 0;
  // The event belongs to the class, not to one controller, and the handler holds a reference to a
  // local counter, so it has to be removed before the test returns.
  const auto token = XM_GameUI::OnGameOver.Add([&] { ++gameOvers; });
  KillPlayer();
  EXPECT_TRUE(XM_Data.isPlayerDie);
  EXPECT_FALSE(ui().MoveCollider->enabled()) << "a dead player neither moves";
  EXPECT_FALSE(ui().ShootCollider->enabled()) << "nor shoots";
  Frames(1);
  EXPECT_FALSE(Shown(ui().gameUI)) << "the HUD goes at once";
  EXPECT_FALSE(Shown(ui().continueUI)) << "the countdown comes 0.8 s after the death";

  Seconds(0.8f);
  ASSERT_TRUE(Shown(ui().continueUI));
  // The first reading is taken as the screen appears and five more follow a second apart, which
  // makes six texts for 5 down to 0. The zero stays up for a full second of its own, hence six
  // seconds in all.
  std::vector<std::string> shown{ui().timeCountText_ContinueUI->text()};
  for (int i = 0; i < 5; ++i) {
    Seconds(1.f);
    shown.push_back(ui().timeCountText_ContinueUI->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_TRUE(Shown(ui().continueUI));
  EXPECT_EQ(gameOvers, 0);

  Seconds(1.f);  // six seconds after it appeared
  EXPECT_FALSE(Shown(ui().continueUI));
  EXPECT_EQ(gameOvers, 1) << "the game-over event comes with the screen's start";
  // The event has already fired by now, while the screen itself needs a moment more; a quarter of
  // a second covers that.
  Seconds(0.25f);
  EXPECT_TRUE(Shown(ui().gameOverUI));
  EXPECT_FALSE(Shown(ui().gameUI)) << "the HUD stays away under the game-over screen";
  EXPECT_EQ(GameData.CurrentIntPlacement, AdPlacement::Null) << "no interstitial at level 1";
  EXPECT_TRUE(Contains(Screens(), "Continue"));
  EXPECT_EQ(Screens().back(), "GameOver");
  EXPECT_EQ(CombatTally::Of(*world).playerDeaths, 1);
  EXPECT_EQ(CombatTally::Of(*world).continues, 0);
  XM_GameUI::OnGameOver.Remove(token);
}

// With no video to offer, the 0.8 s wait and the six-second countdown are both skipped, so a
// quarter of a second after the death is enough.
TEST_F(DeathTest, WithoutAVideoTheGameIsOverAtOnce) {
  StartVisit({.videos = false});
  KillPlayer();
  Seconds(0.25f);
  EXPECT_TRUE(Shown(ui().gameOverUI));
  EXPECT_FALSE(Shown(ui().gameUI));
  EXPECT_FALSE(Contains(Screens(), "Continue"));
}

TEST_F(DeathTest, AGameOverAsksForAnInterstitialOnlyFromLevelThree) {
  const struct {
    int level;
    bool asks;
  } cases[] = {{1, false}, {2, false}, {3, true}, {7, true}};
  for (const auto& c : cases) {
    StartVisit({.videos = false});
    ui().currentLevelCount = c.level;
    KillPlayer();
    Seconds(0.25f);
    // Comparing the two truth values checks both directions: levels 1 and 2 must not ask, 3 and 7
    // must.
    EXPECT_EQ(GameData.CurrentIntPlacement == AdPlacement::IntGameOver, c.asks) << "level " << c.level;
    EXPECT_TRUE(Shown(ui().gameOverUI)) << "level " << c.level;
    TearDown();
  }
}

// A continue video watched to its end revives the player a second after its reward, at full
// health, able to move and shoot; on the Bridge at a spawn point, elsewhere where it fell.
TEST_F(DeathTest, AWatchedContinueVideoRevivesThePlayer) {
  const struct {
    std::string arena;
    bool atSpawnPoint;
  } cases[] = {{"MazeWall", false}, {"Bridge", true}};
  for (const auto& c : cases) {
    StartVisit({.arena = c.arena});
    engine::LogCapture log;
    // The player is moved about 0.76 m from where the visit put it, so that being revived where it
    // fell cannot pass for being revived on a spawn point.
    const glm::vec3 fell = ui().Player->transform().position() + glm::vec3(0.7f, 0.f, 0.3f);
    ui().Player->transform().SetPosition(fell);
    KillPlayer();
    // The countdown appears 0.8 s after the death, so at 1.5 s it is up and far from its end.
    Seconds(1.5f);
    ASSERT_EQ(driver().Press("Canvas/ContinueUI/ContinueBtn"), engine::ui::PressOutcome::Pressed) << c.arena;
    EXPECT_FALSE(Shown(ui().continueUI));
    EXPECT_EQ(GameData.RwdPlacement, AdPlacement::RwdContinueGame);
    WatchVideo();
    EXPECT_TRUE(XM_Data.isPlayerDie) << "the revive comes a second after the reward";
    Seconds(1.f);
    EXPECT_FALSE(XM_Data.isPlayerDie) << c.arena;
    EXPECT_TRUE(XM_Data.isPlayerReborn);
    EXPECT_EQ(health().currentHealth(), health().maxHealth);
    EXPECT_FALSE(health().isDead());
    EXPECT_FALSE(events().dead.IsActive());
    EXPECT_TRUE(events().gameplayInput());
    EXPECT_TRUE(ui().MoveCollider->enabled());
    EXPECT_TRUE(ui().ShootCollider->enabled());
    EXPECT_TRUE(Shown(ui().gameUI));
    EXPECT_TRUE(log.Contains("Reborn"));

    const PlayerBornPos& born = *ui().Player->GetComponent<PlayerBornPos>();
    bool onSpawn = false;
    for (const auto& point : born.BornPos)
      onSpawn |= glm::distance(point->transform().position(), ui().Player->transform().position()) < 1e-4f;
    // One comparison serves both arenas: a spawn point within 0.1 mm is required on the Bridge and
    // ruled out in MazeWall.
    EXPECT_EQ(onSpawn, c.atSpawnPoint) << c.arena;
    if (!c.atSpawnPoint) {
      EXPECT_LT(glm::distance(ui().Player->transform().position(), fell), 1e-4f);
    }

    // The countdown's end and the closed video after the reward leave the revived player alone.
    Seconds(7.f);
    // Seven seconds outlast the six-second countdown that was running at the press, so a timer
    // left alive would have brought up the game over by now.
    EXPECT_FALSE(Shown(ui().gameOverUI)) << c.arena;
    EXPECT_TRUE(Shown(ui().gameUI));
    EXPECT_EQ(CombatTally::Of(*world).continues, 1);
    TearDown();
  }
}

TEST_F(DeathTest, ASecondDeathGoesStraightToGameOverAndEveryDeathIsStored) {
  StartVisit();
  KillPlayer();
  Seconds(1.5f);
  ASSERT_EQ(driver().Press("Canvas/ContinueUI/ContinueBtn"), engine::ui::PressOutcome::Pressed);
  WatchVideo();
  // Long enough to pass the one-second wait between the reward and the revive.
  Seconds(1.2f);
  ASSERT_FALSE(XM_Data.isPlayerDie);
  // The default of -1 tells a key that was never written from a stored zero.
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfDie", -1), 1);

  KillPlayer();
  Seconds(0.25f);
  EXPECT_TRUE(Shown(ui().gameOverUI));
  // The list of screens covers the whole visit, so the single entry is the one from the first
  // death. Screens() has to hand out the same list at each call, or the two iterators would not
  // belong together.
  EXPECT_EQ(std::count(Screens().begin(), Screens().end(), "Continue"), 1) << "no second continue";
  EXPECT_EQ(XM_Data.TotalNumberOfDie, 2);
  EXPECT_EQ(CombatTally::Of(*world).playerDeaths, 2);
  ReopenStores();
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfDie", -1), 2) << "the total survives a restart";
}

// Pressing continue must end in a revive or a game over, never in a dead player with no screen.
TEST_F(DeathTest, AContinueThatGetsNoRewardEndsTheGameHalfASecondLater) {
  const struct {
    const char* name;
    bool videoGoneBeforePress;
    const char* tip;
  } cases[] = {{"video closed before its end", false, "Video Was Skipped !"},
               {"no video at the press", true, "Video is Not Ready !"}};
  for (const auto& c : cases) {
    StartVisit();
    KillPlayer();
    Seconds(1.5f);
    if (c.videoGoneBeforePress) LoseVideos();
    ASSERT_EQ(driver().Press("Canvas/ContinueUI/ContinueBtn"), engine::ui::PressOutcome::Pressed) << c.name;
    if (!c.videoGoneBeforePress) {
      ASSERT_TRUE(adScreen().Showing()) << c.name;
      // Closing before the end takes the skip path, which gives no reward; the second case never
      // gets this far because its video is gone before the press.
      Seconds(6.f);  // until the skip button is up
      ASSERT_TRUE(adScreen().PressClose()) << c.name;
      Frames(2);
    }
    // The readings at 0.4 s and 0.8 s enclose the half-second delay: first only the tip is up,
    // then the game over as well.
    Seconds(0.4f);
    EXPECT_FALSE(Shown(ui().gameOverUI)) << c.name;
    EXPECT_TRUE(Shown(ui().tipsUI)) << c.name;
    EXPECT_EQ(ui().tipsText->text(), c.tip);
    Seconds(0.4f);
    EXPECT_TRUE(Shown(ui().gameOverUI)) << c.name;
    EXPECT_TRUE(XM_Data.isPlayerDie);
    TearDown();
  }
}

TEST_F(DeathTest, ARewardAfterTheGameIsOverRevivesNobody) {
  StartVisit({.videos = false});
  KillPlayer();
  Seconds(0.25f);
  ASSERT_TRUE(Shown(ui().gameOverUI));
  // Capturing starts after the game over, so the one warning expected below comes from the late
  // reward alone.
  engine::LogCapture log;
  // Called directly, as a reward arriving late would; the call has to be refused with a warning
  // and leave the player dead.
  ui().RevivePlayer();
  EXPECT_TRUE(XM_Data.isPlayerDie);
  EXPECT_TRUE(health().isDead());
  EXPECT_FALSE(log.Contains("Reborn"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "after the game was over"), 1);
}

TEST_F(DeathTest, ADeathAfterTheLevelWasPassedLeavesThePassStanding) {
  const struct {
    const char* name;
    bool lastEnemyDied;  // else the pass screen is up
  } cases[] = {{"the last enemy died", true}, {"the pass screen is up", false}};
  for (const auto& c : cases) {
    StartVisit();
    if (c.lastEnemyDied) {
      // Level 1 has three skeletons and three spiders, so these six reports finish it without a
      // fight.
      for (int i = 0; i < 3; ++i) ui().OnEnemyDie();
      for (int i = 0; i < 3; ++i) ui().OnSpiderDie();
    } else {
      // A bare object stands in for the pass screen; having passLevelUI set is what this case
      // relies on.
      ui().passLevelUI = world->CreateObject("PassLevelUI").ref();
    }
    KillPlayer();
    // Eight seconds go beyond the 6.8 s that a death needs to reach the game over (0.8 s of
    // waiting and six of countdown), so nothing is still pending when the checks run.
    Seconds(8.f);
    EXPECT_FALSE(XM_Data.isPlayerDie) << c.name;
    EXPECT_FALSE(Contains(Screens(), "Continue")) << c.name;
    EXPECT_FALSE(Shown(ui().gameOverUI)) << c.name;
    EXPECT_EQ(health().currentHealth(), health().maxHealth) << "the next level starts with a live player";
    EXPECT_TRUE(events().gameplayInput());
    TearDown();
  }
}

TEST_F(DeathTest, LowHealthBlinksEveryTwoSecondsWithOneRoutineAndStopsAtDeathAndRevive) {
  StartVisit();
  world->SendMessage(*ui().Player, "Damage", 75.f);  // 25 left: under the threshold
  Frames(1);
  EXPECT_TRUE(ui().hasShowLowHealthUI);
  ui().OnShowLowHealthUI();  // a second start, as a scene wiring would send it too
  // A second routine would blink out of step with the first, so the repeated start must leave just
  // one running.
  EXPECT_EQ(ui().RunningRoutines("ShowLowHealthUI"), 1);
  std::vector<bool> blink;
  for (int i = 0; i < 5; ++i) {
    Seconds(1.f);
    blink.push_back(Shown(ui().lowHealthUI));
  }
  // Shown 1 s after the start, hidden 2 s later, shown again 2 s after that.
  EXPECT_EQ(blink, (std::vector<bool>{true, true, false, false, true}));

  // The last reading found the warning shown, so its absence after the revive is not merely the
  // hidden half of a blink. The routine has to stop within the call, since no frame runs before
  // the check.
  KillPlayer();
  EXPECT_EQ(ui().RunningRoutines("ShowLowHealthUI"), 0);
  Seconds(1.f);
  ASSERT_EQ(driver().Press("Canvas/ContinueUI/ContinueBtn"), engine::ui::PressOutcome::Pressed);
  WatchVideo();
  Seconds(1.2f);
  EXPECT_FALSE(Shown(ui().lowHealthUI)) << "the revive hides the warning";
  EXPECT_FALSE(ui().hasShowLowHealthUI);
}

TEST_F(DeathTest, ADeathInTheScopeClosesItSoTheRevivedPlayerSeesPlay) {
  StartVisit();
  XM_Data.isSniperGunNow_b = true;
  ui().OnClickGameUIZoomBtn();
  // Half the slider's range takes the field of view to 40 and the look sensitivity to 0.525, so
  // the checks for 60 and 0.5 further down prove a real return.
  ui().zoomSlider->SetValue(0.5f);
  ASSERT_TRUE(Shown(ui().zoomUI));
  KillPlayer();
  // No frame has run since the death: the scope closes within the same call.
  EXPECT_FALSE(Shown(ui().zoomUI));
  EXPECT_FALSE(XM_Data.isInZoomView);
  EXPECT_FLOAT_EQ(ui().myMainCamera->fieldOfView, 60.f);
  EXPECT_TRUE(ui().myWeaponCamera->enabled());
  Seconds(1.f);
  ASSERT_EQ(driver().Press("Canvas/ContinueUI/ContinueBtn"), engine::ui::PressOutcome::Pressed);
  WatchVideo();
  Seconds(1.2f);
  EXPECT_TRUE(Shown(ui().gameUI));
  EXPECT_FALSE(Shown(ui().zoomUI));
  EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, 0.5f);
}

TEST_F(DeathTest, ShareOffersTheShareTextAndTheStoreAddress) {
  StartVisit({.videos = false});
  auto sheet = std::make_unique<sdk::share::RecordingShareSheet>();
  // Taken before the move: handing over the unique_ptr leaves the sheet at its address, so the
  // reference can read what was recorded while the sheet is installed.
  sdk::share::RecordingShareSheet& recorded = *sheet;
  sdk::share::Install(std::move(sheet));
  KillPlayer();
  Seconds(0.25f);
  ASSERT_EQ(driver().Press("Canvas/GameOverUI/ShareBtn"), engine::ui::PressOutcome::Pressed);
  EXPECT_EQ(recorded.subjects,
            (std::vector<std::string>{MyGameConfig::ShareText() + " " + MyGameConfig::StoreURL()}));
  // Takes the recording sheet out again so that later tests do not share through it; the recorded
  // subjects are read before this.
  sdk::share::Install(nullptr);
}

}  // namespace
}  // namespace game::test
