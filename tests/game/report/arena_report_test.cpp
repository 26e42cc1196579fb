/*
 * Loads the Bridge arena, changes its state in known ways and checks the JSON that ArenaReport
 * builds from the world. The fixture prepares global state, loads the scene and steps 30 frames so
 * that enemies and crates are in place before a test starts. Expected values come from the same
 * sources the report describes: the prepared layout, the combat tally, the UI controller, the
 * player's spawn choice and the enemies' parents. Two further tests use a bare world, one to pin
 * the values reported when there is no arena and one to check that the screen history stays
 * bounded while its counts stay complete.
 */
#include "game/report/arena_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "framework/player_damage_handler.h"
#include "game/layout/xm_cover_control.h"
#include "game/level/player_born_pos.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/arena_scene.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "tests/support/no_offer_screen.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Returns the key names as a sorted set, so comparisons ignore the order in the JSON and fail on a
// missing key as well as on an extra one.
std::set<std::string> Keys(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

class BridgeVisit : public ::testing::Test {
 protected:
  // The order matters: the data path, the game data and the resources are set before the scene
  // loads, and the seed comes just before the load so that the random draws repeat from run to
  // run.
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dataDir_);
    // This is global state that outlives a test, so it is reset here to keep one test's progress
    // out of the next.
    XM_Data = {};
    RegisterGameResources();
    engine::Random::InitState(4);
    ASSERT_TRUE(world_.LoadSceneNow("Bridge"));
    for (int i = 0; i < 30; ++i) world_.Step(1.f / 60.f);  // both spawning routines have run
    testsupport::PlayWithoutTheOfferScreen();
  }
  // Member order is part of the setup: the path is taken from the folder, and the world, declared
  // last, is destroyed first, while the folder object still exists.
  testsupport::TempFolder folder_{"report"};
  fs::path dataDir_ = folder_.Path();
  engine::World world_;
};

TEST_F(BridgeVisit, TheReportSaysWhatTheArenaHoldsUnderItsStableNames) {
  const nlohmann::json report = ArenaReport(world_, {.frames = 30, .simSeconds = 0.5, .wallSeconds = 0.25});
  // The full set of names is spelled out because it is a contract: adding, removing or renaming a
  // key in the report must be matched here.
  EXPECT_EQ(Keys(report), (std::set<std::string>{"arena",
                                                 "level",
                                                 "skeletonsLeft",
                                                 "spidersLeft",
                                                 "spawned",
                                                 "enemiesOnDistinctCoverPoints",
                                                 "coverPoints",
                                                 "cratePoints",
                                                 "playerSpawnPoints",
                                                 "navPolygons",
                                                 "allCoverReachable",
                                                 "unreachableCoverPairs",
                                                 "ui",
                                                 "soundsPlaying",
                                                 "kills",
                                                 "headshots",
                                                 "shotsFired",
                                                 "hits",
                                                 "cratesBroken",
                                                 "ammoGranted",
                                                 "projectilesFired",
                                                 "levelsPassed",
                                                 "won",
                                                 "screens",
                                                 "screensShown",
                                                 "screenCounts",
                                                 "playerDeaths",
                                                 "continues",
                                                 "offersTaken",
                                                 "playerHealth",
                                                 "playerDead",
                                                 "damageToPlayer",
                                                 "enemyStates",
                                                 "playerSpawn",
                                                 "coverPointsDrawn",
                                                 "frames",
                                                 "simSeconds",
                                                 "wallSeconds"}));
  EXPECT_EQ(Keys(report["spawned"]),
            (std::set<std::string>{"skeletons", "spiders", "emptyCrates", "ammoCrates"}));
  EXPECT_EQ(Keys(report["enemyStates"]),
            (std::set<std::string>{"guarding", "aware", "chasing", "attacking", "dead"}));
  // Sums the counts over the five states. An enemy missing from the states or counted in two of
  // them would move the total away from 6, the level's 3 skeletons plus 3 spiders.
  int enemies = 0;
  for (const auto& [state, count] : report["enemyStates"].items()) enemies += count.get<int>();
  EXPECT_EQ(enemies, 6) << "every enemy of the level stands in one state";

  // The expected point counts are read from the prepared layout instead of being written as
  // numbers, so they follow changes to the arena.
  const ArenaLayout* layout = PreparedArenaLayout("Bridge");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(report["arena"], "Bridge");
  EXPECT_EQ(report["level"], 1);
  EXPECT_EQ(report["skeletonsLeft"], 3);
  EXPECT_EQ(report["spidersLeft"], 3);
  EXPECT_EQ(report["spawned"],
            nlohmann::json({{"skeletons", 3}, {"spiders", 3}, {"emptyCrates", 12}, {"ammoCrates", 8}}));
  EXPECT_EQ(report["enemiesOnDistinctCoverPoints"], true);
  EXPECT_EQ(report["coverPoints"], layout->coverPoints.size());
  EXPECT_EQ(report["cratePoints"], layout->cratePoints.size());
  EXPECT_EQ(report["playerSpawnPoints"], layout->playerSpawns.size());
  EXPECT_GT(report["navPolygons"].get<int>(), 0);
  EXPECT_EQ(report["unreachableCoverPairs"], 0);
  EXPECT_EQ(report["allCoverReachable"], true);
  ASSERT_TRUE(report["ui"].is_array());
  // dump() escapes the quotes inside a JSON string, so the label's "1" has to be searched for with
  // backslashes before its quotes.
  EXPECT_NE(report["ui"].dump().find("Canvas/GameUI/CurrentLevelCountText [Text] \\\"1\\\""),
            std::string::npos)
      << report["ui"].dump(2);
  EXPECT_EQ(report["soundsPlaying"], 0) << "the test registers no sound library";
  EXPECT_EQ(report["frames"], 30);
  EXPECT_DOUBLE_EQ(report["simSeconds"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(report["wallSeconds"].get<double>(), 0.25);
}

TEST_F(BridgeVisit, TheCombatThePlayerAndThePointsDrawnAreReported) {
  // The tally is written directly, so the test checks how the numbers are passed on without having
  // to play the combat that produces them.
  CombatTally& tally = CombatTally::Of(world_);
  tally.shotsFired = 40;
  tally.hits = 12;
  tally.kills = 3;
  tally.headshots = 1;
  tally.cratesBroken = 2;
  tally.ammoGranted = 30;
  tally.playerDeaths = 2;
  tally.continues = 1;
  XM_GameUI& ui = *XM_GameUI::Instance;
  // Goes through the real damage handler: 100 health less 25 leaves 75, and the report must show
  // both the health left and the damage taken.
  ui.myDamageHandler->Damage(25.f);
  const nlohmann::json report = ArenaReport(world_, {});
  EXPECT_EQ(report["shotsFired"], 40);
  EXPECT_EQ(report["hits"], 12);
  EXPECT_EQ(report["kills"], 3);
  EXPECT_EQ(report["headshots"], 1);
  EXPECT_EQ(report["cratesBroken"], 2);
  EXPECT_EQ(report["ammoGranted"], 30);
  EXPECT_EQ(report["playerDeaths"], 2);
  EXPECT_EQ(report["continues"], 1);
  EXPECT_EQ(report["playerHealth"], 75.0);
  EXPECT_EQ(report["playerDead"], false);
  EXPECT_EQ(report["damageToPlayer"], 25.0);
  ui.myDamageHandler->Damage(100.f);
  // Only 75 health was left when the hit of 100 landed, so the total is 25 + 75 = 100 and not 125.
  EXPECT_EQ(ArenaReport(world_, {})["damageToPlayer"], 100.0) << "a killing hit counts the health it took";

  const PlayerBornPos& born = *ui.Player->GetComponent<PlayerBornPos>();
  // randomX is the index drawn for this visit; the report must give that index together with the
  // world position of the point it selects.
  const glm::vec3 spawn = born.BornPos[std::size_t(born.randomX)]->transform().position();
  EXPECT_EQ(report["playerSpawn"]["index"], born.randomX);
  EXPECT_EQ(report["playerSpawn"]["position"], nlohmann::json({spawn.x, spawn.y, spawn.z}));

  // The points under this level's six enemies, in index order.
  std::vector<int> taken;
  std::vector<engine::Object*> enemies;
  // Enemies are children of the cover point they were spawned on, and that point's object is named
  // by its number, so the parent's name yields the index. A name that is not a number would make
  // stoi throw.
  world_.FindObjectsWithTag("Enemy", enemies);
  for (const engine::Object* enemy : enemies)
    taken.push_back(std::stoi(enemy->transform().parent()->object().name()));
  // The search by tag promises no order by index, while the report lists the points in ascending
  // order.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(report["coverPointsDrawn"], nlohmann::json(taken));
  EXPECT_EQ(taken.size(), 6u);

  ui.myDamageHandler->Damage(100.f);
  EXPECT_EQ(ArenaReport(world_, {})["playerDead"], true);
}

TEST_F(BridgeVisit, PassedLevelsAndTheScreensShownAreReportedInOrder) {
  XM_GameUI& ui = *XM_GameUI::Instance;
  EXPECT_EQ(ArenaReport(world_, {})["levelsPassed"], 0);
  // Leaves one skeleton and no spiders, so the single death reported next finishes the level.
  ui.currentLevelEnemyCount = 1;
  ui.currentLevelSpiderCount = 0;
  ui.OnEnemyDie();
  // 60 steps of 1/60 s make one second, enough to pass the 0.8 s wait; clicking next before that
  // would come ahead of the screen.
  for (int i = 0; i < 60; ++i) world_.Step(1.f / 60.f);  // the pass screen comes up after 0.8 s
  ui.OnClickPassLevelUINextBtn();
  const nlohmann::json report = ArenaReport(world_, {});
  EXPECT_EQ(report["levelsPassed"], 1);
  EXPECT_EQ(report["won"], false);
  // The pass screen comes first, and the button then brings the HUD back.
  EXPECT_EQ(report["screens"], nlohmann::json({"PassLevel", "HUD"}));
}

TEST_F(BridgeVisit, ACoverPointOffTheMeshIsUnreachableFromEverySpawn) {
  XM_CoverNode& node = *XM_GameUI::Instance->CoverControl->myCoverNodes.front();
  // Moves a single cover point off the navigation mesh. Pairs are counted as spawn and cover
  // point, so one lost point adds one pair for each player spawn.
  node.transform().SetPosition({140, 0.5f, 140});
  const nlohmann::json report = ArenaReport(world_, {});
  EXPECT_EQ(report["unreachableCoverPairs"], report["playerSpawnPoints"]);
  EXPECT_EQ(report["allCoverReachable"], false);
}

TEST(ArenaReport, AWorldWithoutAnArenaReportsNothingFound) {
  engine::World world;
  const nlohmann::json report = ArenaReport(world, {.frames = 2});
  EXPECT_EQ(report["arena"], "");
  EXPECT_EQ(report["level"], 0);
  EXPECT_EQ(report["spawned"]["skeletons"], 0);
  EXPECT_EQ(report["coverPoints"], 0);
  EXPECT_EQ(report["navPolygons"], 0);
  // With no cover points there are no unreachable pairs either, but an empty arena must not read
  // as a success.
  EXPECT_EQ(report["allCoverReachable"], false);
  EXPECT_EQ(report["frames"], 2);
  EXPECT_EQ(report["shotsFired"], 0);
  // JSON null marks that no spawn was drawn, whereas the lists below are empty arrays and the
  // counts an empty object.
  EXPECT_EQ(report["playerSpawn"], nullptr);
  EXPECT_EQ(report["coverPointsDrawn"], nlohmann::json::array());
  EXPECT_EQ(report["levelsPassed"], 0);
  EXPECT_EQ(report["won"], false);
  EXPECT_EQ(report["screens"], nlohmann::json::array());
  EXPECT_EQ(report["screensShown"], 0);
  EXPECT_EQ(report["screenCounts"], nlohmann::json::object());
}

// An hour's soak shows tens of thousands of screens: the report keeps the latest of them in order
// and counts every one, and the list's length still changes with each screen shown.
TEST(ArenaReport, ALongRunsScreensAreTheLatestInOrderWithEveryOneCounted) {
  engine::World world;
  ScreenHistory& history = ScreenHistory::Of(world);
  const std::size_t rounds = 2000;
  for (std::size_t round = 0; round < rounds; ++round) {
    const std::size_t before = history.shown.size();
    history.Shown("HUD");
    history.Shown("HUD");  // the screen already up: nothing new
    // Tests for a different length, not a longer one, because dropping old entries may shorten the
    // list.
    EXPECT_NE(history.shown.size(), before) << "round " << round;
    // Rounds 9, 19, 29 and so on end in Win, the others in PassLevel. The last round, 1999, is
    // therefore a Win.
    history.Shown(round % 10 == 9 ? "Win" : "PassLevel");
  }
  const nlohmann::json report = ArenaReport(world, {});
  ASSERT_LE(report["screens"].size(), ScreenHistory::kKept);
  EXPECT_GE(report["screens"].size(), ScreenHistory::kKept / 2);
  EXPECT_EQ(report["screens"].back(), "Win");
  // Read from the end, the list is Win, HUD, PassLevel, HUD: rounds 1999 and 1998 backwards, with
  // the repeated HUD stored once.
  EXPECT_EQ(report["screens"][report["screens"].size() - 2], "HUD");
  EXPECT_EQ(report["screens"][report["screens"].size() - 4], "HUD");
  EXPECT_EQ(report["screens"][report["screens"].size() - 3], "PassLevel");
  // Two screens count per round, giving 4000 in total: 2000 HUD, 1800 PassLevel and 200 Win,
  // although the list holds far fewer when trimmed.
  EXPECT_EQ(report["screensShown"], 2 * rounds);
  EXPECT_EQ(report["screenCounts"],
            nlohmann::json({{"HUD", rounds}, {"PassLevel", rounds - rounds / 10}, {"Win", rounds / 10}}));
}

}  // namespace
}  // namespace game
