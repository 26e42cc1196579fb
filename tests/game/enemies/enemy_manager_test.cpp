/*
 * Checks which respawn points EnemyManager draws and how its own pool hands out copies. The
 * fixture seeds the random generator and registers an empty prefab; each test sets the manager's
 * fields before the first world step, which is when the manager acts on them. The draw tests read
 * their results from the log, since nothing is spawned there, while the pool test calls SpawnObj
 * directly.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/enemies/enemy_manager.h"

namespace game {
namespace {

using engine::Object;

class EnemyManagerTest : public ::testing::Test {
 protected:
  engine::World world;
  const engine::Prefab* enemy = nullptr;

  void SetUp() override {
    engine::Random::InitState(11);
    enemy = &engine::Resources::Register("TestGrunt", [](Object&) {});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  static void RespawnPoints(engine::World& scene, int n) {
    for (int i = 0; i < n; ++i) {
      Object& point = scene.CreateObject("RespawnPoint");
      point.SetTag("EnemyRespawnPoint");
      // x is the order of creation, so a logged position tells which point was drawn: the second
      // one stands at (1, 0, 2).
      point.transform().SetPosition({float(i), 0.f, 2.f});
    }
  }
  // Lines of the log that start with `prefix`, without it.
  static std::vector<std::string> After(const engine::LogCapture& log, std::string_view prefix) {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
      if (line.text.starts_with(prefix)) out.push_back(line.text.substr(prefix.size()));
    return out;
  }
};

TEST_F(EnemyManagerTest, AtStartItListsDrawnRespawnPointsButNeverTheLastAndSpawnsNothing) {
  struct Case {
    int points;
    int enemyCount;
    std::set<std::string> indices;  // the indices the log may name
    int warnings;
  };
  // Three points leave indices 0 and 1, and 40 draws give both ample chance to turn up; a logged
  // "2" would fail the set comparison.
  const Case cases[] = {
      {3, 40, {"0", "1"}, 0},
      {1, 5, {"0"}, 0},  // one point: the draw can only name it
      {0, 3, {}, 1},     // no point: said once, nothing drawn
      {3, 0, {}, 0},
  };
  for (const Case& c : cases) {
    engine::World scene;  // a fresh scene per case
    RespawnPoints(scene, c.points);
    engine::LogCapture log;
    auto& manager = scene.CreateObject("EnemyManager").AddComponent<EnemyManager>();
    manager.EnemyCount = c.enemyCount;
    const int objectsBefore = scene.objectCount();
    scene.Step(1.f / 60.f);
    // "idx:" lines come in pairs: the index, then the point's position.
    const std::vector<std::string> indices = After(log, "idx:");
    std::set<std::string> named;
    // Stepping by two skips the positions: from "0", "(0.0, 0.0, 2.0)", "1", "(1.0, 0.0, 2.0)"
    // only "0" and "1" are kept.
    for (std::size_t i = 0; i < indices.size(); i += 2) named.insert(indices[i]);
    EXPECT_EQ(named, c.indices) << c.points << " points, " << c.enemyCount << " draws";
    // No draw is expected without points, even with an EnemyCount of 3, nor with three points and
    // an EnemyCount of 0.
    const int drawn = c.indices.empty() ? 0 : c.enemyCount;
    // The prefix includes the colon, so "idx:" lines are not counted here.
    EXPECT_EQ(int(After(log, "i:").size()), drawn) << c.points << " points";
    EXPECT_EQ(int(After(log, "enemyRTr:").size()), drawn);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "EnemyRespawnPoint"), c.warnings);
    EXPECT_EQ(scene.objectCount(), objectsBefore) << "nothing is spawned";
  }
}

TEST_F(EnemyManagerTest, EachDrawnPointIsLoggedWithItsPosition) {
  RespawnPoints(world, 2);
  engine::LogCapture log;
  // With two points the last is left out, so index 0 is certain whatever the seed.
  world.CreateObject("EnemyManager").AddComponent<EnemyManager>().EnemyCount = 1;
  Frames(1);
  EXPECT_EQ(After(log, "idx:"), (std::vector<std::string>{"0", "(0.0, 0.0, 2.0)"}));
  EXPECT_EQ(After(log, "i:"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(After(log, "enemyRTr:"), (std::vector<std::string>{"(0.0, 0.0, 2.0)"}));
}

TEST_F(EnemyManagerTest, ItsPrivatePoolParksCopiesAtStartAndGrowsWhenEmpty) {
  auto& manager = world.CreateObject("EnemyManager").AddComponent<EnemyManager>();
  manager.EnemyCount = 0;
  // Only the first entry may park copies: the null prefab and the zero amount must add nothing,
  // which keeps the count at 2.
  manager.m_PoolManager = {
      {.Perfab = enemy, .Amount = 2}, {.Perfab = nullptr, .Amount = 4}, {.Perfab = enemy, .Amount = 0}};
  EXPECT_EQ(EnemyManager::Instance(), &manager);
  Frames(1);
  ASSERT_EQ(manager.m_AvailableObjects.Count("TestGrunt"), 2);
  for (engine::Transform* parked : manager.transform().children()) {
    EXPECT_EQ(parked->object().name(), "TestGrunt");
    EXPECT_FALSE(parked->object().activeSelf());
  }

  std::vector<Object*> handedOut;
  // One more than the pool holds: i = 0 and 1 take the parked copies, and i = 2 finds none left.
  for (int i = 0; i < 3; ++i) {
    Object* copy = manager.SpawnObj(enemy, {1.f, 0.f, float(i)}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform().position(), glm::vec3(1.f, 0.f, float(i)));
    EXPECT_EQ(copy->transform().parent(), &manager.transform()) << "it stays under the manager";
    handedOut.push_back(copy);
  }
  EXPECT_EQ(std::set<Object*>(handedOut.begin(), handedOut.end()).size(), 3u) << "the third is a new copy";
  EXPECT_EQ(manager.m_AvailableObjects.Count("TestGrunt"), 0);
  EXPECT_EQ(manager.SpawnObj(nullptr, {}, glm::quat(1, 0, 0, 0)), nullptr);
}

}  // namespace
}  // namespace game
