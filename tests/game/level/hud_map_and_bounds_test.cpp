// The HUD's minimap in a real arena visit: it lists the living enemies round the player with their
// kind, placed in the view's frame, within its range, and drops the dead; and the guard that puts a
// player who fell off the arena's floors back on a spawn point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "framework/character_body.h"
#include "game/hud/mini_map.h"
#include "game/level/player_bounds_guard.h"
#include "game/scenes/arena_scene.h"
#include "tests/game/level/level_flow_fixture.h"

namespace game::test {
namespace {

using engine::Object;

class HudMapTest : public LevelFlowTest {
 protected:
  std::vector<Object*> LivingEnemies() {
    std::vector<Object*> found, alive;
    world->FindObjectsWithTag("Enemy", found);
    for (Object* o : found)
      if (o->activeInHierarchy()) alive.push_back(o);
    return alive;
  }
  const MiniMap& Map() {
    const MiniMap* map = MiniMap::Shown(*world);
    EXPECT_NE(map, nullptr) << "the HUD shows its minimap";
    return *map;
  }
  std::vector<MiniMapBlip> Read(float range) {
    const_cast<MiniMap&>(Map()).rangeMetres = range;
    std::vector<MiniMapBlip> blips;
    Map().Read(blips);
    return blips;
  }
  static float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(HudMapTest, ShowsEveryLivingEnemyInItsPlaceAndKindAndDropsTheDead) {
  StartVisit({.arena = "MazeWall", .videos = false});
  Seconds(3.f);
  std::vector<Object*> enemies = LivingEnemies();
  ASSERT_EQ(enemies.size(), 6u) << "level 1: three skeletons and three spiders";
  std::vector<MiniMapBlip> blips = Read(1000.f);
  ASSERT_EQ(blips.size(), 6u);
  EXPECT_EQ(std::count_if(blips.begin(), blips.end(), [](auto& b) { return b.kind == EnemyKind::Spider; }),
            3);
  for (std::size_t i = 1; i < blips.size(); ++i)
    EXPECT_LE(glm::length(blips[i - 1].offset), glm::length(blips[i].offset)) << "nearest first";

  // Every mark stands where an enemy stands, seen from the player's view; turning the player turns
  // the marks with it and keeps them there.
  const engine::Transform& player = ui().Player->transform();
  for (float yaw : {0.f, 90.f, 200.f}) {
    ui().Player->transform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)));
    blips = Read(1000.f);
    for (const MiniMapBlip& blip : blips) {
      const glm::vec3 at = MiniMap::WorldPoint(player, blip.offset);
      EXPECT_TRUE(std::any_of(enemies.begin(), enemies.end(),
                              [&](Object* e) { return Flat(e->transform().position(), at) < 0.01f; }))
          << "yaw " << yaw << ": a mark with no enemy under it";
    }
  }
  // An enemy straight ahead is up on the map.
  const glm::vec3 ahead = player.position() + player.forward() * 5.f;
  enemies.front()->transform().SetPosition({ahead.x, enemies.front()->transform().position().y, ahead.z});
  blips = Read(6.f);
  ASSERT_FALSE(blips.empty());
  EXPECT_NEAR(blips.front().offset.x, 0.f, 0.05f);
  EXPECT_NEAR(blips.front().offset.y, 5.f, 0.05f);

  // Only what lies within the range shows.
  blips = Read(1000.f);
  const float nearest = glm::length(blips.front().offset);
  EXPECT_EQ(Read(nearest + 0.01f).size(), std::size_t(std::count_if(blips.begin(), blips.end(), [&](auto& b) {
              return glm::length(b.offset) <= nearest + 0.01f;
            })));

  // A dead enemy leaves the map.
  world->SendMessage(*enemies.back(), "Damage", 1000.f);
  Frames(2);
  EXPECT_EQ(Read(1000.f).size(), 5u);

  // With the HUD hidden there is no map to read.
  ui().gameUI->SetActive(false);
  EXPECT_EQ(MiniMap::Shown(*world), nullptr);
}

TEST_F(HudMapTest, APlayerWhoFellOffTheFloorsIsBackOnASpawnPointStanding) {
  StartVisit({.arena = "Bridge", .videos = false});
  const auto* layout = PreparedArenaLayout("Bridge");
  ASSERT_NE(layout, nullptr);
  EXPECT_FLOAT_EQ(PlayerBoundsGuard::LowestFloor(*layout), 0.f) << "the banks and the deck";

  Object& player = *ui().Player;
  // On the river bed under the water, where no way leads out.
  player.transform().SetPosition({5.f, -3.f, 8.f});
  Frames(2);
  const glm::vec3 at = player.transform().position();
  EXPECT_TRUE(std::any_of(layout->playerSpawns.begin(), layout->playerSpawns.end(),
                          [&](const ArenaSpawn& s) { return glm::distance(s.position, at) < 0.3f; }))
      << "at (" << at.x << ", " << at.y << ", " << at.z << ")";
  EXPECT_GT(player.GetComponent<framework::CharacterBody>()->velocity().y, -1.f) << "no fall carried over";

  // Standing on the deck or a step below a floor is not out of the arena.
  player.transform().SetPosition({0.f, 0.05f, 0.f});
  Frames(2);
  EXPECT_LT(glm::distance(player.transform().position(), glm::vec3(0.f, 0.f, 0.f)), 0.5f);
}

}  // namespace
}  // namespace game::test
