/*
 * Plays the MazeWall arena frame by frame and checks what follows from a kill: the level's
 * counters, the pass or win screen, the stored lifetime totals, review requests and achievements.
 * A kill is sent as a message to a live enemy and ends up in the level controller's counts; some
 * tests call the controller's handlers directly to reach a count without real enemies. XM_Data is
 * global and the settings outlast a scene, so both are wiped before each visit loads its arena.
 * Screens open on timers, so the world is stepped before they are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/main_thread.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui_driver.h"
#include "framework/look.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"
#include "game/services/my_achievements.h"
#include "game/services/my_icon_ad.h"
#include "game/services/my_review.h"
#include "game/services/my_social.h"
#include "game/services/orva.h"
#include "game/services/service_hub.h"
#include "game/state/xm_data.h"
#include "sdk/games/simulated_games_service.h"
#include "tests/support/no_offer_screen.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

using engine::Object;

constexpr float kFrame = 1.f / 60.f;

// An arena visit with the service hub (ads that never fill, the games service in memory) and the
// settings in a scratch folder. The player stays out of the games service unless a test signs in.
class TallyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadQueue::Drain();
    engine::Settings::Open(folder.Path());
    RegisterGameResources();
    RegisterServiceResources();
    engine::Random::InitState(7);
    UseGamesService(false);
    BuildServiceHub(world, OrvaDef{Channel::GooglePlay, sdk::ads::AdSimDef{}, {}});
    NewVisit();
  }
  // A first arena visit of a fresh install.
  void NewVisit() {
    // Memory and settings are wiped before the scene loads, so the new controller finds no old
    // totals. A test that calls this for each of its cases sees PassLevelTime count from 0 again.
    XM_Data = {};
    engine::Settings::DeleteAll();
    ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
    Frames(1);
    testsupport::PlayWithoutTheOfferScreen();
    // Holds bare addresses that are only compared. An enemy of the new scene could sit at an old
    // address and would then be taken for dead.
    killed_.clear();
    Frames(29);  // start, then both groups of both spawning routines
  }
  void TearDown() override { engine::Settings::Close(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Rounds to the nearest frame: 0.7 s is 42 frames and 0.2 s is 12, so one after the other they
  // reach 0.9 s.
  void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }
  // Usable only while an arena is loaded; Instance is empty in the home scene.
  XM_GameUI& ui() { return *XM_GameUI::Instance; }
  // The live, not yet killed enemies of that template.
  std::vector<Object*> Alive(std::string_view name) {
    std::vector<Object*> found, alive;
    world.FindObjectsWithTag("Enemy", found);
    for (Object* o : found)
      if (o->name() == name && std::find(killed_.begin(), killed_.end(), o) == killed_.end())
        alive.push_back(o);
    return alive;
  }
  // Kills `count` of them as a bullet would: a body hit, or a hit on the head.
  void Kill(std::string_view name, int count, bool headShot = false) {
    for (int i = 0; i < count; ++i) {
      // Searched again for each kill, because the previous target has just joined killed_. A
      // failed assertion leaves this helper only, and the calling test goes on.
      std::vector<Object*> alive = Alive(name);
      ASSERT_FALSE(alive.empty()) << "no " << name << " left to kill";
      killed_.push_back(alive.front());
      world.SendMessage(*alive.front(), headShot ? "HeadShot" : "Damage", 1000.f);
    }
  }
  // Jumps to a level without the Next button. Levels reuse the copies of earlier enemies, so
  // killed_ is emptied, or a revived enemy would count as dead.
  void GoToLevel(int level) {
    ui().currentLevelCount = level;
    ui().LoadLevel();
    killed_.clear();
    Frames(30);
  }
  bool Shown(const XM_GameUI::Panel& panel) { return panel && panel->activeInHierarchy(); }
  bool InputOn() { return ui().MoveCollider->enabled() && ui().ShootCollider->enabled(); }
  int Reviews() { return Orva::Instance->object().GetComponent<MyReview>()->requestsStarted; }
  // The games account in place of the live one; it tries to sign in when it starts.
  void UseGamesService(bool signInSucceeds) {
    if (MySocial* old = MySocial::Instance.get()) {
      // The old service object goes first, with a frame to complete its removal, before Build puts
      // the new one in place.
      world.Destroy(old->object());
      Frames(1);
    }
    sdk::games::GamesSimDef def;
    def.signInSucceeds = signInSucceeds;
    def.achievements = MyAchievements::List();
    MySocial::Build(world, std::make_unique<sdk::games::SimulatedGamesService>(std::move(def)));
  }
  void SignIn() {
    UseGamesService(true);
    Seconds(1.f);
    ASSERT_TRUE(MySocial::Instance->hasSignedIn);
  }

  testsupport::TempFolder folder{"tally"};
  engine::World world;
  std::vector<Object*> killed_;
};

// Level 3 counts three of each kind, so six deaths clear it in any order. In "kkksss" the
// skeletons are done after three deaths and the spiders still hold the level open; the check
// before each kill covers zero to five deaths.
TEST_F(TallyTest, TheLevelPassesOnItsLastDeathWhicheverKindDiesLast) {
  struct Case {
    const char* order;  // 'k' a skeleton, 's' a spider
  };
  for (const Case c : {Case{"kkksss"}, Case{"ssskkk"}, Case{"kskssk"}}) {
    SCOPED_TRACE(c.order);
    NewVisit();
    GoToLevel(3);
    const std::string order = c.order;
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_FALSE(ui().IsLevelPassed()) << "passed after " << i << " deaths";
      Kill(order[i] == 'k' ? "Skeleton" : "Spider", 1);
    }
    EXPECT_TRUE(ui().IsLevelPassed());
    EXPECT_EQ(XM_Data.PassLevelTime, 1);
    EXPECT_EQ(engine::Settings::GetInt("PassLevelTime"), 1);
    EXPECT_FALSE(InputOn()) << "the player neither moves nor shoots behind the pass screen";
    EXPECT_FALSE(Shown(ui().gameUI));
    Seconds(0.7f);
    EXPECT_FALSE(Shown(ui().passLevelUI)) << "the screen waits 0.8 s";
    Seconds(0.2f);
    EXPECT_TRUE(Shown(ui().passLevelUI));
    EXPECT_EQ(ui().PassLevelText->text(), "PASS LEVEL (3/12) !");
    EXPECT_EQ(ui().hasKillEnemyCountText->text(), "3");
    EXPECT_EQ(ui().hasKillSpiderCountText->text(), "3");
    EXPECT_EQ(ScreenHistory::Of(world).shown.back(), "PassLevel");
  }
}

// Both counters stand at 0 when the two extra deaths arrive. They must stay there and the pass
// must not repeat, while the lifetime total still goes from 3 to 4.
TEST_F(TallyTest, DeathsAfterThePassNeitherPassItAgainNorCountBelowZero) {
  Kill("Skeleton", 3);
  Kill("Spider", 3);
  ASSERT_TRUE(ui().IsLevelPassed());
  ui().OnEnemyDie();
  ui().OnSpiderDie();
  Seconds(1.f);
  EXPECT_EQ(XM_Data.PassLevelTime, 1);
  EXPECT_EQ(ui().levelsPassed, 1);
  EXPECT_EQ(ui().hasEnemyCountText->text(), "0");
  EXPECT_EQ(ui().hasSpiderCountText->text(), "0");
  EXPECT_EQ(XM_Data.TotalNumberOfKillEnemies, 4) << "a kill is still a kill";
}

TEST_F(TallyTest, ALevelClearedWhileThePlayerIsDeadPassesOnlyOnceTheyAreBackToLife) {
  Kill("Skeleton", 3);
  Kill("Spider", 2);
  XM_Data.isPlayerDie = true;
  Kill("Spider", 1);
  EXPECT_FALSE(ui().IsLevelPassed()) << "the death came first";
  EXPECT_EQ(XM_Data.PassLevelTime, 0);
  XM_Data.isPlayerDie = false;
  // With both counters at 0 no further death will come to trigger the pass, so the revival itself
  // has to check the level again.
  ui().OnPlayerReborn();
  EXPECT_TRUE(ui().IsLevelPassed());
  EXPECT_EQ(XM_Data.PassLevelTime, 1);
}

// The pass being made is passesBefore + 1, and a multiple of 3 asks for a review: passes 3 and 6
// do, passes 1, 2 and 5 do not. Pass 9 would, but at level 12 it wins the game, and a win does not
// ask.
TEST_F(TallyTest, EveryThirdLifetimePassAsksForAReviewExceptTheWinningOne) {
  struct Case {
    int passesBefore;
    int level;
    bool asks;
  };
  const Case cases[] = {{0, 1, false},  {1, 2, false}, {2, 3, true},
                        {4, 11, false}, {5, 6, true},  {8, 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pass " + std::to_string(c.passesBefore + 1) + " at level " + std::to_string(c.level));
    XM_Data.PassLevelTime = c.passesBefore;
    GoToLevel(c.level);
    const int before = Reviews();
    // With one skeleton and no spiders left to count, a single OnEnemyDie clears the level
    // whatever its tier, regardless of the enemies still standing.
    ui().currentLevelEnemyCount = 1;
    ui().currentLevelSpiderCount = 0;
    ui().OnEnemyDie();
    ASSERT_TRUE(ui().IsLevelPassed());
    EXPECT_EQ(Reviews() - before, c.asks ? 1 : 0);
    EXPECT_EQ(ui().won, c.level == 12);
  }
}

// The level counts 12 skeletons but spawns 11. Ten deaths leave the count at 2 and bring nothing;
// the eleventh leaves 1 and brings in the magic skeleton, whose own death takes the count to 0.
TEST_F(TallyTest, Level12BringsInOneMagicSkeletonAndEndsOnTheWinScreen) {
  GoToLevel(12);
  ASSERT_EQ(Alive("Skeleton").size(), 11u);
  Kill("Skeleton", 10);
  EXPECT_TRUE(Alive("MagicSkeleton").empty());
  Kill("Skeleton", 1);
  std::vector<Object*> magic = Alive("MagicSkeleton");
  ASSERT_EQ(magic.size(), 1u) << "one counted skeleton remains: the magic one";
  EXPECT_EQ(magic.front()->transform().position(), glm::vec3(0.f));
  EXPECT_EQ(magic.front()->transform().parent(), nullptr);
  // Eleven of twelve spiders die while the skeleton count stays at 1, so a spawn that looked at
  // that count on any death would bring in more magic skeletons.
  Kill("Spider", 11);
  EXPECT_EQ(Alive("MagicSkeleton").size(), 1u) << "spider deaths while one skeleton is left bring no other";
  Kill("MagicSkeleton", 1);
  EXPECT_FALSE(ui().IsLevelPassed()) << "a spider is still alive";
  Kill("Spider", 1);
  EXPECT_TRUE(ui().won);
  Seconds(0.9f);
  EXPECT_FALSE(Shown(ui().winUI)) << "the win screen follows its advert by 0.2 s";
  Seconds(0.2f);
  EXPECT_TRUE(Shown(ui().winUI));
  EXPECT_FALSE(Shown(ui().passLevelUI));
  EXPECT_EQ(ScreenHistory::Of(world).shown.back(), "Win");
}

// A hit on the head is a kill and a headshot at once, and both kinds share the headshot total. Two
// head hits and one body hit give 2 enemies, 1 spider and 2 headshots.
TEST_F(TallyTest, TotalsAreStoredAndHeadshotKillsCountAsHeadshots) {
  Kill("Skeleton", 1, true);
  Kill("Spider", 1, true);
  Kill("Skeleton", 1);
  EXPECT_EQ(XM_Data.TotalNumberOfKillEnemies, 2);
  EXPECT_EQ(XM_Data.TotalNumberOfKillSpider, 1);
  EXPECT_EQ(XM_Data.TotalNumberOfHeadshot, 2);
  EXPECT_EQ(ui().currentHeadshotEnemyCount, 2);
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfKillEnemies"), 2);
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfKillSpider"), 1);
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfHeadshot"), 2);
}

TEST_F(TallyTest, StoredTotalsCarryOnAfterARestart) {
  Kill("Skeleton", 3);
  Kill("Spider", 3, true);
  ASSERT_EQ(XM_Data.PassLevelTime, 1);
  // A new launch: the stores reopen and the game state starts from its defaults.
  engine::Settings::Close();
  engine::Settings::Open(folder.Path());
  XM_Data = {};
  ASSERT_TRUE(world.LoadSceneNow("Home"));
  EXPECT_EQ(XM_Data.PassLevelTime, 1) << "the home screen reads the lifetime passes";
  ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
  Frames(1);
  testsupport::PlayWithoutTheOfferScreen();
  killed_.clear();
  Frames(30);
  Kill("Skeleton", 1);
  Kill("Spider", 1, true);
  // The stored 3 plus 1 new kill gives 4; a controller that started from zero would write 1 over
  // the stored total.
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfKillEnemies"), 4);
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfKillSpider"), 4);
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfHeadshot"), 4);
}

// Runs through three stages: signed out, flagged as signed in without the service agreeing, and
// really signed in. The first two must leave the achievement flags at 0, so that a later kill can
// still report them. FirstBlood is therefore unlocked here by the third skeleton kill, not the
// first.
TEST_F(TallyTest, AchievementsAreReportedOnlyWhileSignedIn) {
  Kill("Skeleton", 1, true);
  Frames(2);
  EXPECT_EQ(XM_Data.FirstBlood, 0);
  EXPECT_EQ(XM_Data.FirstHeadshot, 0);
  EXPECT_FALSE(engine::Settings::HasKey("FirstBlood"));
  EXPECT_FALSE(engine::Settings::HasKey("FirstHeadshot"));
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfKillEnemies"), 1) << "the totals are stored all the same";

  // The flag claims a sign-in the service does not know of: the report fails and changes nothing.
  XM_Data.hasLoginGoogleplayGames = true;
  Kill("Skeleton", 1);
  Frames(2);
  EXPECT_EQ(XM_Data.FirstBlood, 0);
  EXPECT_FALSE(engine::Settings::HasKey("FirstBlood"));

  XM_Data.hasLoginGoogleplayGames = false;
  SignIn();
  EXPECT_TRUE(XM_Data.hasLoginGoogleplayGames) << "the sign-in opens the reports";
  Kill("Skeleton", 1, true);
  Frames(2);
  EXPECT_EQ(XM_Data.FirstBlood, 1);
  EXPECT_EQ(XM_Data.FirstHeadshot, 1);
  EXPECT_EQ(engine::Settings::GetInt("FirstBlood"), 1);
  EXPECT_EQ(engine::Settings::GetInt("FirstHeadshot"), 1);
  EXPECT_EQ(XM_Data.ItsSoEasy, 0);
  std::vector<std::string> unlocked;
  for (const auto& a : MySocial::Platform()->Achievements())
    if (a.unlocked) unlocked.push_back(a.def.id);
  EXPECT_EQ(unlocked, (std::vector<std::string>{std::string(MyAchievements::FirstBlood),
                                                std::string(MyAchievements::FirstHeadshot)}));
}

// Each case starts one short of a milestone and adds one event: 19 + 1 kills, then 9 + 1 and 49 +
// 1 headshots.
TEST_F(TallyTest, MilestonesUnlockAtTheirCounts) {
  SignIn();
  struct Case {
    int killsBefore, headshotsBefore;
    std::string_view unlocks;
    int XM_DataState::*flag;
  };
  const Case cases[] = {
      {19, 0, MyAchievements::ItsSoEasy, &XM_DataState::ItsSoEasy},
      {0, 9, MyAchievements::Headshot10, &XM_DataState::SuccessPostHeadshotNum_10},
      {0, 49, MyAchievements::Headshot50, &XM_DataState::SuccessPostHeadshotNum_50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unlocks));
    XM_Data.TotalNumberOfKillEnemies = c.killsBefore;
    XM_Data.TotalNumberOfHeadshot = c.headshotsBefore;
    if (c.headshotsBefore)
      ui().OnHeadShot();
    else
      ui().OnEnemyDie();
    Frames(2);
    EXPECT_EQ(XM_Data.*c.flag, 1);
  }
  // The total went from 10 straight to 49 and 50 without ever being 20, so a milestone is reached
  // at or above its number, not only on it.
  EXPECT_EQ(XM_Data.SuccessPostHeadshotNum_20, 1) << "50 headshots reach every lower milestone";
}

TEST_F(TallyTest, TheNextButtonLoadsTheNextLevelAndTakesTheIconAdvertAway) {
  Kill("Skeleton", 3);
  Kill("Spider", 3);
  Seconds(1.f);
  ASSERT_TRUE(Shown(ui().passLevelUI));
  // The icon advert is up over the pass screen, as the promotions put it there.
  ui().myIconAD->showIconAd = true;
  ui().myIconAD->myIconAdBtn->object().SetActive(true);
  engine::ui::UiDriver driver(world);
  // No frame is stepped before the checks below: the press itself loads the level, swaps the
  // panels, restores the input and hides the advert.
  ASSERT_EQ(driver.Press("Canvas/PassLevelUI/NextBtn"), engine::ui::PressOutcome::Pressed);
  EXPECT_EQ(ui().currentLevelCount, 2);
  EXPECT_EQ(ui().currentLevelCountText->text(), "2");
  EXPECT_FALSE(Shown(ui().passLevelUI));
  EXPECT_TRUE(Shown(ui().gameUI));
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(ui().myIconAD->myIconAdBtn->object().activeInHierarchy())
      << "the advert stays with its screen";
  EXPECT_FALSE(ui().IsLevelPassed());
  killed_.clear();
  Frames(30);
  EXPECT_EQ(Alive("Skeleton").size(), 3u);
  Kill("Skeleton", 3);
  Kill("Spider", 3);
  EXPECT_TRUE(ui().IsLevelPassed()) << "the latch is the passed level's only";
  EXPECT_EQ(ui().levelsPassed, 2);
}

TEST_F(TallyTest, ExitLeavesForHomeWhichOffersTheFourArenas) {
  Kill("Skeleton", 3);
  Kill("Spider", 3);
  Seconds(1.f);
  int quits = 0;
  // The event is static and the listener writes to a local by reference. It is removed before the
  // assertion, because a failed ASSERT returns at once and would leave the event holding a dead
  // reference.
  const std::uint64_t listener = XM_GameUI::OnQuitLevel.Add([&quits] { ++quits; });
  engine::ui::UiDriver driver(world);
  const engine::ui::PressOutcome pressed = driver.Press("Canvas/PassLevelUI/ExitBtn");
  XM_GameUI::OnQuitLevel.Remove(listener);
  ASSERT_EQ(pressed, engine::ui::PressOutcome::Pressed);
  EXPECT_EQ(quits, 1);
  // The scene changes on this step. From here until the Center arena is loaded there is no
  // controller, so ui() must not be called.
  Frames(1);
  EXPECT_EQ(world.activeSceneName(), "Home");
  EXPECT_FALSE(XM_GameUI::Instance);
  Seconds(2.1f);  // the menu, after the loading panel of a first visit
  ASSERT_EQ(driver.Press("Canvas/HomePanel/HomeUI/PlayBtn"), engine::ui::PressOutcome::Pressed);
  Seconds(1.1f);  // the arena selection follows Play
  const std::string dump = driver.Dump();
  for (const char* arena : {"MazeWallBtn", "BridgeBtn", "CenterBtn", "CemeteryBtn"})
    EXPECT_NE(dump.find(arena), std::string::npos) << arena << " missing from\n" << dump;
  ASSERT_EQ(driver.Press("Canvas/HomePanel/MapUI/CenterBtn"), engine::ui::PressOutcome::Pressed);
  Frames(2);
  EXPECT_EQ(world.activeSceneName(), "Center");
  EXPECT_EQ(XM_Data.CurrentSelectedMap, MyMap::Center);
  ASSERT_TRUE(XM_GameUI::Instance);
  EXPECT_EQ(ui().currentLevelCount, 1);
}

// Wins through the one-skeleton shortcut, then waits 1.1 s, by which time the win screen with its
// button is up. The click must reach both memory and the settings.
TEST_F(TallyTest, TheWinScreenRateButtonRemembersTheClick) {
  GoToLevel(12);
  ui().currentLevelEnemyCount = 1;
  ui().currentLevelSpiderCount = 0;
  ui().OnEnemyDie();
  Seconds(1.1f);
  engine::ui::UiDriver driver(world);
  ASSERT_EQ(driver.Press("Canvas/WinUI/RateBtn"), engine::ui::PressOutcome::Pressed);
  EXPECT_EQ(XM_Data.hasClickRateBtn_3_2, 1);
  EXPECT_EQ(engine::Settings::GetInt("hasClickRateBtn_3_2"), 1);
}

}  // namespace
}  // namespace game
