/*
 * Builds arena documents as JSON values and sends them through the real parser. Yard puts a whole
 * document together from the small JSON helpers, BridgeYard adds doors to one, and ParsedYard
 * dumps either to text for ParseArenaLayout. Each call returns a fresh value, so a test can alter
 * its document without touching another's.
 */
#pragma once
// Small arenas for the layout tests: a valid 40 x 40 m walled yard with its points laid out in rows
// well clear of everything (cases change one thing in it), its Bridge twin with five doors, and a bare
// solid for layouts built in code.
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

#include "game/layout/arena_file.h"
#include "game/layout/arena_layout.h"

namespace game {

using nlohmann::json;

inline json Box(glm::vec3 centre, glm::vec3 size, bool walkable = false) {
  json box = {{"centre", {centre.x, centre.y, centre.z}},
              {"size", {size.x, size.y, size.z}},
              {"colour", {0.5, 0.5, 0.5}}};
  if (walkable) box["walkable"] = true;
  return box;
}

inline json Point(float x, float y, float z) {
  return json::array({x, y, z});
}

inline json Yard(const std::string& name = "Yard") {
  json boxes = json::array();
  // The floor's top lies at y = -0.25 + 0.25 = 0 and the walls' inner faces stand on its edges at
  // 20; the two 42 m walls also close the corners.
  boxes.push_back(Box({0, -0.25f, 0}, {40, 0.5f, 40}, true));
  boxes.push_back(Box({0, 1.5f, 20.5f}, {42, 3, 1}));
  boxes.push_back(Box({0, 1.5f, -20.5f}, {42, 3, 1}));
  boxes.push_back(Box({20.5f, 1.5f, 0}, {1, 3, 40}));
  boxes.push_back(Box({-20.5f, 1.5f, 0}, {1, 3, 40}));
  json cover = json::array();
  // One point above the minimum, so a case can drop one and stay valid. Rows hold eight points 4 m
  // apart, and i / 8 is an integer division: i = 9 gives x = -12, z = -8.
  for (int i = 0; i < kMinCoverPoints + 1; ++i)
    cover.push_back(Point(-16.0f + 4.0f * (i % 8), 0.5f, -12.0f + 4.0f * (i / 8)));
  json crates = json::array();
  for (int i = 0; i < kMinCratePoints; ++i)
    crates.push_back(Point(-16.0f + 4.0f * (i % 8), 0.0f, 4.0f + 4.0f * (i / 8)));
  json doc = {
      {"name", name},
      {"colours", {{"sky", {0.4, 0.5, 0.9}}, {"fog", {0.6, 0.6, 0.6}}, {"ambient", {0.2, 0.2, 0.2}}}},
      {"boxes", boxes},
      {"cylinders",
       json::array({{{"centre", {-10, 1.5, 0}}, {"radius", 0.5}, {"height", 3}, {"colour", {1, 1, 1}}}})},
      {"coverPoints", cover},
      {"cratePoints", crates},
      {"playerSpawns",
       json::array({{{"position", {-16, 0, 16}}, {"yaw", 180}}, {{"position", {16, 0, 16}}}})},
  };
  return doc;
}

inline json Door(int index, float x) {
  json door = Box({x, 1.5f, 17.0f}, {2, 3, 0.3f});
  door["index"] = index;
  door["opens"] = {{"slideUp", 3.0}, {"seconds", 2.0}};
  return door;
}

inline json BridgeYard() {
  json doc = Yard("Bridge");
  doc["doors"] = json::array();
  // Door indices start at 1, not 0; i = 1 stands at x = -7 and i = 5 at x = 13.
  for (int i = 1; i <= kBridgeDoorCount; ++i)
    doc["doors"].push_back(Door(i, -12.0f + 5.0f * static_cast<float>(i)));
  return doc;
}

inline ArenaLayout ParsedYard(const json& doc) {
  auto layout = ParseArenaLayout(doc.dump(), "Yard.json");
  // A gtest ASSERT cannot be used in a function that returns a value, so a failed parse is
  // recorded here and the caller goes on with a default layout.
  EXPECT_TRUE(layout.has_value());
  return layout.value_or(ArenaLayout{});
}

inline ArenaBox SolidBox(glm::vec3 centre, glm::vec3 size, bool walkable = false) {
  ArenaBox box;
  box.centre = centre;
  box.size = size;
  box.walkable = walkable;
  return box;
}

}  // namespace game
