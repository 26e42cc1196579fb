/*
 * Builds the arenas that the navigation tests walk on, one read from JSON and one made by hand.
 * Each gets a floor slab and boxes standing on it. An obstacle is kept both as geometry and as a
 * footprint, so tests can compare positions with the boxes the mesh was built from.
 */
#include "arena_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine::testing {
namespace {

void AddStanding(Arena& arena, const Footprint& box) {
  arena.geometry.AddBox({box.x0, 0, box.z0}, {box.x1, box.height, box.z1});
}

Footprint ReadBox(const nlohmann::json& box) {
  return {box[0].get<float>(), box[1].get<float>(), box[2].get<float>(), box[3].get<float>(),
          box[4].get<float>()};
}

}  // namespace

Arena LoadArena(const std::string& name) {
  Arena arena;
  std::ifstream file(std::string(OSSUARY_NAV_TEST_DATA) + "/" + name);
  EXPECT_TRUE(file) << "missing fixture " << name;
  // EXPECT_TRUE records the failure but does not return, and parsing an unopened stream would
  // throw.
  if (!file) return arena;
  const nlohmann::json json = nlohmann::json::parse(file);
  const auto& floor = json["floor"];
  const float top = json["floor_top_y"].get<float>();
  arena.geometry.AddBox({floor[0].get<float>(), top - 1, floor[1].get<float>()},
                        {floor[2].get<float>(), top, floor[3].get<float>()});
  // Walls go into the geometry alone, so checks against the obstacles do not cover them.
  for (const auto& wall : json["walls"]) AddStanding(arena, ReadBox(wall));
  for (const auto& box : json["obstacles"]) {
    arena.obstacles.push_back(ReadBox(box));
    AddStanding(arena, arena.obstacles.back());
  }
  for (const auto& enemy : json["enemies_x_z_facex_facez"]) {
    // Uses the first two numbers of an entry, x and z.
    arena.spawns.push_back({enemy[0].get<float>(), 0, enemy[1].get<float>()});
  }
  return arena;
}

Arena SmallRoom() {
  Arena arena;
  arena.geometry.AddBox({-10, -1, -10}, {10, 0, 10});
  arena.obstacles.push_back({-1, -1, 1, 1, 2});
  AddStanding(arena, arena.obstacles.back());
  return arena;
}

}  // namespace engine::testing
