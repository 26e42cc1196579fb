/*
 * Checks how an arena level is set up: the tier a level number gives, the placing of enemies and
 * crates on points, the change from one level to the next, and the player's start. Tests on the
 * fixture load MazeWall and step 30 frames so that spawning finishes, then compare the objects
 * found by tag with the controller's counters and the points' occupied flags. The others build a
 * small world or load another scene to check one component, the global defaults, a broken layout
 * or the Bridge doors. XM_Data outlives each test, so tests that rely on its defaults reset it
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/level/player_born_pos.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"
#include "game/state/xm_data.h"
#include "tests/support/no_offer_screen.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

using engine::Object;

// The rows sit on the edges of the tiers: 1 to 3, 4 to 6, 7 to 9, 10 to 11, and 12 alone. Past 12
// the levels do not cycle: counted round in twelves, 40 would be level 4 and so tier 2, yet it
// gives tier 1. In tiers 1 to 4 the crates add up to 20, with one ammo crate fewer each time.
TEST(LevelTiers, FollowTheTableThroughLevel12AndWrapToTier1) {
  struct Row {
    int level, tier;
    SkeletonType look;
    int skeletons, spiders, empty, ammo;
  };
  const Row rows[] = {
      {1, 1, SkeletonType::Skeleton_Dagger, 3, 3, 12, 8},
      {3, 1, SkeletonType::Skeleton_Dagger, 3, 3, 12, 8},
      {4, 2, SkeletonType::Skeleton_Spear, 6, 6, 13, 7},
      {6, 2, SkeletonType::Skeleton_Spear, 6, 6, 13, 7},
      {7, 3, SkeletonType::Skeleton_Dagger_WoodenShield, 9, 9, 14, 6},
      {9, 3, SkeletonType::Skeleton_Dagger_WoodenShield, 9, 9, 14, 6},
      {10, 4, SkeletonType::Skeleton_Spear_WoodenShield, 11, 11, 15, 5},
      {11, 4, SkeletonType::Skeleton_Spear_WoodenShield, 11, 11, 15, 5},
      {12, 5, SkeletonType::Skeleton_Dagger_BronzeShield, 12, 12, 0, 0},
      {13, 1, SkeletonType::Skeleton_Dagger, 3, 3, 12, 8},
      {40, 1, SkeletonType::Skeleton_Dagger, 3, 3, 12, 8},
  };
  for (const Row& r : rows) {
    LevelTier t = TierForLevel(r.level);
    EXPECT_EQ(t.tier, r.tier) << "level " << r.level;
    EXPECT_EQ(t.look, r.look) << "level " << r.level;
    EXPECT_EQ(t.skeletons, r.skeletons) << "level " << r.level;
    EXPECT_EQ(t.spiders, r.spiders) << "level " << r.level;
    EXPECT_EQ(t.emptyCrates, r.empty) << "level " << r.level;
    EXPECT_EQ(t.ammoCrates, r.ammo) << "level " << r.level;
  }
}

class ArenaTest : public ::testing::Test {
 protected:
  engine::World world;
  void SetUp() override {
    XM_Data = {};
    RegisterGameResources();
    // Seeded before the load, so that random picks made while the arena sets itself up repeat from
    // run to run.
    engine::Random::InitState(11);
    ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
    Frames(30);  // start, then both groups of both spawning routines
    testsupport::PlayWithoutTheOfferScreen();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  XM_GameUI& ui() { return *XM_GameUI::Instance; }
  // Counts by name under the two tags. Reading a missing name through [] yields 0, which lets a
  // test expect no crates at all.
  std::map<std::string, int> ActiveByName() {
    std::map<std::string, int> counts;
    for (engine::Name tag : {engine::Name("Enemy"), engine::Name("Crate")}) {
      std::vector<Object*> found;
      world.FindObjectsWithTag(tag, found);
      for (Object* o : found) ++counts[o->name()];
    }
    return counts;
  }
  // Counts from the points' own flags, not from validNodeCount, so that the two can be checked
  // against each other.
  int FreePoints() {
    int n = 0;
    for (auto& node : ui().CoverControl->myCoverNodes) n += node->IsOccupied() ? 0 : 1;
    return n;
  }
  // The number is set first because LoadLevel builds the level from it; the frames let the
  // spawning routines finish.
  void NextLevel(int level) {
    ui().currentLevelCount = level;
    ui().LoadLevel();
    Frames(30);
  }
};

TEST_F(ArenaTest, LevelOneSpawnsTheFirstTierOnDistinctCoverPointsAndShowsTheCounts) {
  auto counts = ActiveByName();
  EXPECT_EQ(counts["Skeleton"], 3);
  EXPECT_EQ(counts["Spider"], 3);
  EXPECT_EQ(counts["CrateNull"], 12);
  EXPECT_EQ(counts["CrateGetBullet"], 8);
  EXPECT_EQ(XM_Data.CurrentLevelCount, 1);
  EXPECT_EQ(XM_Data.CurrentSkeletonType, SkeletonType::Skeleton_Dagger);
  EXPECT_EQ(ui().hasEnemyCountText->text(), "3");
  EXPECT_EQ(ui().hasSpiderCountText->text(), "3");
  EXPECT_EQ(ui().hasKillEnemyCountText->text(), "0");
  EXPECT_EQ(ui().currentLevelCountText->text(), "1");

  std::set<const Object*> points;
  std::vector<Object*> enemies;
  world.FindObjectsWithTag("Enemy", enemies);
  for (Object* e : enemies) {
    engine::Transform* parent = e->transform().parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->object().CompareTag("Cover"));
    // An enemy is a child of the point it took. insert reports false for a point already in the
    // set, so two enemies sharing one fail here.
    EXPECT_TRUE(points.insert(&parent->object()).second)
        << "two enemies on point " << parent->object().name();
    // Its agent stands it on the ground under the point; half a second on, it has not gone far.
    const glm::vec3 offset = e->transform().position() - parent->position();
    EXPECT_LT(std::hypot(offset.x, offset.z), 1.f) << "enemy under point " << parent->object().name();
  }
  EXPECT_EQ(ui().CoverControl->validNodeCount, FreePoints()) << "the free count matches the flags";
  EXPECT_EQ(FreePoints(), ui().CoverControl->GetCoverNodesLength() - 6);
}

TEST_F(ArenaTest, PointsAreNamedByTheirIndexInTheOwnersArray) {
  auto& nodes = ui().CoverControl->myCoverNodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->object().name(), std::to_string(i));
  auto& crates = ui().CrateControl->myCrateNodes;
  for (std::size_t i = 0; i < crates.size(); ++i) EXPECT_EQ(crates[i]->object().name(), std::to_string(i));
}

// Six of N points are taken, so the count starts at N - 6. Freeing them all adds 6, not N, and a
// second call adds nothing; taking them all brings it to 0. A point whose flag does not change
// must not move the count.
TEST_F(ArenaTest, FreeingAllPointsMovesTheCountOncePerChangedPoint) {
  XM_CoverControl& cover = *ui().CoverControl;
  int before = cover.validNodeCount;
  int occupied = cover.GetCoverNodesLength() - before;
  ASSERT_EQ(occupied, 6);
  cover.SetAllNodesOccupied(false);
  EXPECT_EQ(cover.validNodeCount, before + occupied);
  cover.SetAllNodesOccupied(false);
  EXPECT_EQ(cover.validNodeCount, cover.GetCoverNodesLength());
  cover.SetAllNodesOccupied(true);
  EXPECT_EQ(cover.validNodeCount, 0);
}

// Level 2 has the tier of level 1, so the existing copies are enough and the object count must
// stay the same. Its 12 + 8 crates take 20 points; flags left over from level 1 would leave fewer
// free.
TEST_F(ArenaTest, TheNextLevelClearsTheLeftoversFreesEveryPointAndRespawnsFromTheRecycledCopies) {
  int objectsBefore = world.objectCount();
  NextLevel(2);
  auto counts = ActiveByName();
  EXPECT_EQ(counts["Skeleton"], 3);
  EXPECT_EQ(counts["CrateNull"], 12);
  EXPECT_EQ(counts["CrateGetBullet"], 8);
  EXPECT_EQ(ui().CrateControl->validNodeCount, ui().CrateControl->GetCrateNodesLength() - 20);
  EXPECT_EQ(world.objectCount(), objectsBefore) << "level 2 reuses level 1's copies";

  NextLevel(4);
  counts = ActiveByName();
  EXPECT_EQ(XM_Data.CurrentSkeletonType, SkeletonType::Skeleton_Spear);
  EXPECT_EQ(counts["Skeleton"], 6);
  EXPECT_EQ(counts["Spider"], 6);
  EXPECT_EQ(counts["CrateNull"], 13);

  NextLevel(10);
  EXPECT_EQ(XM_Data.CurrentSkeletonType, SkeletonType::Skeleton_Spear_WoodenShield);
  EXPECT_EQ(ActiveByName()["Skeleton"], 11);
}

TEST_F(ArenaTest, LevelTwelveCountsTwelveSpawnsElevenSkeletonsAndNoCrates) {
  // Level 11 puts 15 + 5 crates out first, so finding none at level 12 shows that they were
  // cleared.
  NextLevel(11);
  NextLevel(12);
  auto counts = ActiveByName();
  EXPECT_EQ(counts["Skeleton"], 11);
  EXPECT_EQ(counts["Spider"], 12);
  EXPECT_EQ(counts["CrateNull"], 0) << "level 11's crates are gone";
  EXPECT_EQ(counts["CrateGetBullet"], 0);
  // The counter includes a twelfth skeleton that is not spawned with the others, so only 11 + 12 =
  // 23 points are taken.
  EXPECT_EQ(ui().hasEnemyCountText->text(), "12");
  EXPECT_EQ(ui().hasSpiderCountText->text(), "12");
  EXPECT_EQ(ui().CoverControl->validNodeCount, ui().CoverControl->GetCoverNodesLength() - 23);
}

TEST_F(ArenaTest, SurplusSpawnsAreSkippedWhenPointsRunOutButTheCountersKeepTheTier) {
  // Take all but two points away before level 4 (6 + 6 enemies) spawns.
  XM_CoverControl& cover = *ui().CoverControl;
  ui().currentLevelCount = 4;
  ui().LoadLevel();  // frees all points and starts spawning six skeletons at once
  // SetOccupied does not move the free count, so it is lowered by hand beside it. The loop stops
  // with two points free, and both go to spiders; the other four are skipped.
  for (auto& node : cover.myCoverNodes)
    if (!node->IsOccupied() && cover.validNodeCount > 2) node->SetOccupied(true), --cover.validNodeCount;
  Frames(30);
  EXPECT_EQ(ActiveByName()["Spider"], 2);
  EXPECT_EQ(cover.validNodeCount, 0);
  EXPECT_EQ(ui().currentLevelSpiderCount, 6);
  EXPECT_EQ(ui().hasSpiderCountText->text(), "6");
}

TEST_F(ArenaTest, ThePlayerStartsOnOneOfTheSpawnPointsWithItsRotation) {
  Object& player = *world.FindWithTag("Player");
  auto& born = *player.GetComponent<PlayerBornPos>();
  ASSERT_EQ(born.BornPos.size(), 4u);
  // Follows the index drawn for this visit, so the test holds whichever of the four points came
  // up.
  Object& point = *born.BornPos[std::size_t(born.randomX)];
  EXPECT_LT(glm::distance(player.transform().position(), point.transform().position()), 1e-5f);
  EXPECT_LT(glm::distance(player.transform().forward(), point.transform().forward()), 1e-5f);
}

TEST_F(ArenaTest, EnteringTheArenaAgainStartsAtLevelOne) {
  NextLevel(5);
  // ui() is looked up again after the reload, because a reference taken earlier would belong to
  // the old scene's controller. Level 5 is tier 2 with 6 skeletons, so finding 3 shows a fresh
  // start.
  ASSERT_TRUE(world.LoadScene("MazeWall"));
  Frames(30);
  EXPECT_EQ(ui().currentLevelCount, 1);
  EXPECT_EQ(XM_Data.CurrentLevelCount, 1);
  EXPECT_EQ(ActiveByName()["Skeleton"], 3);
}

TEST(PlayerBornPos, WithoutSpawnPointsThePlayerStaysAndTheFaultIsLogged) {
  engine::World world;
  Object& player = world.CreateObject("Player");
  player.transform().SetPosition({1, 2, 3});
  // Capturing begins before the component exists, so an error raised on adding it or in the first
  // step is counted.
  engine::LogCapture log;
  player.AddComponent<PlayerBornPos>();
  world.Step(0.016f);
  EXPECT_EQ(player.transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "PlayerBornPos"), 1);
}

// The player is turned 45 degrees and the point 0. After one step the player stands at the point
// but keeps its 45, unlike PlayerBornPos, which takes over the point's rotation too.
TEST(PlayerBornPoint, MovesThePlayerToThePointKeepingItsRotation) {
  engine::World world;
  Object& player = world.CreateObject("Player");
  player.SetTag("Player");
  player.transform().SetEulerAngles({0, 45, 0});
  Object& point = world.CreateObject("Point");
  point.transform().SetPosition({5, 0, -2});
  point.AddComponent<PlayerBornPoint>();
  world.Step(0.016f);
  EXPECT_EQ(player.transform().position(), glm::vec3(5, 0, -2));
  EXPECT_NEAR(player.transform().eulerAngles().y, 45.f, 1e-3f);
}

TEST(GameState, DefaultsAndTheRandomLookNeverNone) {
  XM_Data = {};
  GameData = {};
  EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, 0.5f);
  EXPECT_EQ(XM_Data.CurrentSelectedMap, MyMap::MazeWall);
  EXPECT_EQ(XM_Data.show_Interstitial_Other_ID, 1);
  EXPECT_EQ(GameData.passedLevel, 11);
  EXPECT_TRUE(GameData.isFirstLogin);
  std::set<SkeletonType> seen;
  engine::Random::InitState(5);
  // With 500 draws among 8 looks, missing one is practically impossible if they are equally
  // likely, and the seed makes the outcome repeatable.
  for (int i = 0; i < 500; ++i) {
    XM_DataState::OnRandomSkeletonType();
    ASSERT_NE(XM_Data.CurrentSkeletonType, SkeletonType::Skeleton_None);
    seen.insert(XM_Data.CurrentSkeletonType);
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_STREQ(AdPlacementName(AdPlacement::home_remove_ads), "home_remove_ads");
  EXPECT_STREQ(MyMapName(MyMap::Cemetery), "Cemetery");
  EXPECT_EQ(MyMapOfScene("Center"), MyMap::Center);
  EXPECT_EQ(MyMapOfScene("Home"), MyMap::None);
}

TEST(LevelController, CreationClearsTheWeaponStateAndDeathFlags) {
  engine::World world;
  XM_Data.has_AK47_Count = 1;
  XM_Data.has_M95Bullet_Count = 30;
  XM_Data.isPlayerDie = XM_Data.isPlayerReborn = true;
  Object& o = world.CreateObject("XM_GameUI");
  // No frame is stepped before the checks, so the leftovers of an earlier visit must be cleared
  // while the component is being added.
  auto& ui = o.AddComponent<XM_GameUI>();
  EXPECT_EQ(XM_GameUI::Instance.get(), &ui);
  EXPECT_EQ(XM_Data.has_AK47_Count, 0);
  EXPECT_EQ(XM_Data.has_M95Bullet_Count, 0);
  EXPECT_FALSE(XM_Data.isPlayerDie);
  EXPECT_FALSE(XM_Data.isPlayerReborn);
  auto& second = world.CreateObject("another").AddComponent<XM_GameUI>();
  EXPECT_EQ(XM_GameUI::Instance.get(), &ui) << "a live controller keeps Instance";
  (void)second;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ArenaScene, AMalformedLayoutNamesTheFileAndTheSceneDoesNotLoad) {
  const testsupport::TempFolder dir("content");
  // Well-formed JSON with the wrong content: boxes is a number. The syntax is accepted, so reading
  // the layout is what has to fail.
  dir.Write("arenas/Center.json", "{ \"name\": \"Center\", \"boxes\": 7 }");
  RegisterGameResources();
  engine::World world;
  ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
  // Switched only after MazeWall has loaded, because this folder holds no layout for it. The path
  // is global to the process and is reset at the end; the checks in between use EXPECT, which does
  // not return early and skip the reset.
  engine::Application::SetContentPath(dir.Path());
  engine::LogCapture log;
  EXPECT_FALSE(world.LoadScene("Center"));
  world.Step(1.f / 60.f);
  EXPECT_EQ(world.activeSceneName(), "MazeWall");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Center.json"), 1);
  engine::Application::SetContentPath({});
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Door k starts to rise at 5k seconds. For door 2 the world steps to about 9.95 s, where the door
// must still be at its closed height, then runs 0.3 s more to about 10.25 s, where it must be
// higher.
TEST(BridgeScene, EachDoorOfTheLayoutStartsFiveSecondsAfterThePreviousOne) {
  RegisterGameResources();
  engine::World world;
  ASSERT_TRUE(world.LoadSceneNow("Bridge"));
  std::vector<engine::Object*> doors;
  for (int k = 1; k <= 5; ++k) {
    engine::Object* door = world.Find("Door" + std::to_string(k));
    ASSERT_NE(door, nullptr) << k;
    doors.push_back(door);
  }
  std::vector<float> closedY;
  // The closed heights are read before the first step, while no door can have moved.
  for (auto* d : doors) closedY.push_back(d->transform().position().y);
  world.Step(1.f / 60.f);  // the scene starts
  testsupport::PlayWithoutTheOfferScreen();
  for (int k = 1; k <= 5; ++k) {
    while (engine::Time::time() < 5.0 * k - 0.05) world.Step(1.f / 60.f);
    EXPECT_EQ(doors[std::size_t(k - 1)]->transform().position().y, closedY[std::size_t(k - 1)])
        << "door " << k;
    world.RunFor(0.3);
    EXPECT_GT(doors[std::size_t(k - 1)]->transform().position().y, closedY[std::size_t(k - 1)])
        << "door " << k;
  }
}

}  // namespace
}  // namespace game
