#include "game/layout/arena_file.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "engine/core/log.h"

namespace game {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// A small valid arena: a 40 x 40 m yard with a wall round it, points laid out in rows well clear
// of everything. Cases change one thing in it.

json Box(glm::vec3 centre, glm::vec3 size, bool walkable = false) {
  json box = {{"centre", {centre.x, centre.y, centre.z}},
              {"size", {size.x, size.y, size.z}},
              {"colour", {0.5, 0.5, 0.5}}};
  if (walkable) box["walkable"] = true;
  return box;
}

json Point(float x, float y, float z) {
  return json::array({x, y, z});
}

json Yard(const std::string& name = "Yard") {
  json boxes = json::array();
  boxes.push_back(Box({0, -0.25f, 0}, {40, 0.5f, 40}, true));
  boxes.push_back(Box({0, 1.5f, 20.5f}, {42, 3, 1}));
  boxes.push_back(Box({0, 1.5f, -20.5f}, {42, 3, 1}));
  boxes.push_back(Box({20.5f, 1.5f, 0}, {1, 3, 40}));
  boxes.push_back(Box({-20.5f, 1.5f, 0}, {1, 3, 40}));
  json cover = json::array();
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

json Door(int index, float x) {
  json door = Box({x, 1.5f, 17.0f}, {2, 3, 0.3f});
  door["index"] = index;
  door["opens"] = {{"slideUp", 3.0}, {"seconds", 2.0}};
  return door;
}

json BridgeYard() {
  json doc = Yard("Bridge");
  doc["doors"] = json::array();
  for (int i = 1; i <= kBridgeDoorCount; ++i)
    doc["doors"].push_back(Door(i, -12.0f + 5.0f * static_cast<float>(i)));
  return doc;
}

class ArenaFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / ("ossuary-arena-" + std::string(info->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Write(const std::string& fileName, const std::string& text) const {
    const auto path = dir_ / fileName;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

// ---------------------------------------------------------------------------------------------
// The shipped arenas.

struct ShippedArena {
  const char* name;
};
constexpr ShippedArena kShipped[] = {{"MazeWall"}, {"Bridge"}, {"Center"}, {"Cemetery"}};

TEST(ShippedArenas, LoadPassValidationAndMeetTheCounts) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    engine::LogCapture capture;
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(layout->name, arena.name);
    EXPECT_GE(layout->coverPoints.size(), static_cast<std::size_t>(kMinCoverPoints));
    EXPECT_GE(layout->cratePoints.size(), static_cast<std::size_t>(kMinCratePoints));
    EXPECT_GE(layout->playerSpawns.size(), static_cast<std::size_t>(kMinPlayerSpawns));
    EXPECT_NE(layout->contentHash, 0u);

    // 60..90 m across, measured over the walkable ground.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const ArenaBox& box : layout->boxes) {
      if (!box.walkable) continue;
      minX = std::min(minX, box.centre.x - box.size.x / 2);
      maxX = std::max(maxX, box.centre.x + box.size.x / 2);
      minZ = std::min(minZ, box.centre.z - box.size.z / 2);
      maxZ = std::max(maxZ, box.centre.z + box.size.z / 2);
    }
    for (float span : {maxX - minX, maxZ - minZ}) {
      EXPECT_GE(span, 60.0f);
      EXPECT_LE(span, 90.0f);
    }
    if (std::getenv("OSSUARY_PRINT_ARENA_MAPS") != nullptr) {
      std::cout << arena.name << ":\n" << AsciiMap(*layout, 1.0f);
    }
  }
}

TEST(ShippedArenas, BridgeHasFiveDoorsInOrderAndTheOthersNone) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    if (std::string_view(arena.name) != "Bridge") {
      EXPECT_TRUE(layout->doors.empty());
      continue;
    }
    std::set<int> indices;
    for (const ArenaDoor& door : layout->doors) {
      indices.insert(door.index);
      EXPECT_GT(door.openHeight, 0.0f);
      EXPECT_GT(door.openSeconds, 0.0f);
    }
    EXPECT_EQ(indices, (std::set<int>{1, 2, 3, 4, 5}));
  }
}

TEST(ShippedArenas, EveryCoverPointHidesACrouchingEnemyButNotItsAim) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    const auto results = CheckCoverSight(*layout);
    ASSERT_EQ(results.size(), layout->coverPoints.size());
    std::size_t passing = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (results[i].passes) {
        ++passing;
      } else {
        ADD_FAILURE() << "coverPoints[" << i << "] has no open ground it can hide from and still aim at";
      }
    }
    std::cout << arena.name << ": " << passing << " of " << results.size()
              << " cover points give real cover\n";
  }
}

TEST(ShippedArenas, MainSpacesAreJoinedByCorridorsAtLeast1_6MetresWide) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    const auto reachable = SpawnsReachable(*layout, 0.8f);
    for (std::size_t i = 0; i < reachable.size(); ++i)
      EXPECT_TRUE(reachable[i]) << "playerSpawns[" << i << "]";
  }
}

TEST(ShippedArenas, PlayersStartAtLeast8MetresFromEveryCoverPoint) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    for (std::size_t s = 0; s < layout->playerSpawns.size(); ++s) {
      for (std::size_t c = 0; c < layout->coverPoints.size(); ++c) {
        const glm::vec3 spawn = layout->playerSpawns[s].position;
        const glm::vec3 cover = layout->coverPoints[c];
        EXPECT_GE(std::hypot(spawn.x - cover.x, spawn.z - cover.z), 8.0f)
            << "playerSpawns[" << s << "] and coverPoints[" << c << "]";
      }
    }
  }
}

TEST(ShippedArenas, LookDistinct) {
  std::set<std::vector<float>> skies;
  std::set<std::uint64_t> hashes;
  for (const ShippedArena& arena : kShipped) {
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value()) << arena.name;
    const glm::vec3 sky = layout->colours.sky;
    skies.insert({sky.x, sky.y, sky.z});
    hashes.insert(layout->contentHash);
  }
  EXPECT_EQ(skies.size(), std::size(kShipped));
  EXPECT_EQ(hashes.size(), std::size(kShipped));
}

// ---------------------------------------------------------------------------------------------
// Reading and rejecting files.

TEST_F(ArenaFiles, ReadsOptionalSectionsAndFillsDefaults) {
  json doc = BridgeYard();
  doc["boxes"][1]["layer"] = "Wall";
  doc["boxes"][1]["yaw"] = 30;
  doc["boxes"][1]["name"] = "north wall";
  doc["cylinders"].push_back(
      {{"centre", {10, 2, 0}}, {"radius", 1}, {"height", 4}, {"colour", {0, 1, 0}}, {"shape", "cone"}});
  doc["platforms"] = json::array({{{"centre", {0, 0.1, -17}},
                                   {"size", {2, 0.2, 2}},
                                   {"colour", {1, 0, 0}},
                                   {"speed", 1.5},
                                   {"path", json::array({Point(0, 0.1f, -17), Point(0, 2.1f, -17)})}}});
  doc["props"] = json::array({{{"kind", "skull"}, {"position", {1, 0, 1}}, {"scale", 2}}});
  doc["colours"]["fogStart"] = 5;
  doc["colours"]["fogEnd"] = 40;

  engine::LogCapture capture;
  const auto layout = LoadArenaLayout(Write("Bridge.json", doc.dump(2)));
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);

  EXPECT_EQ(layout->boxes[0].layer, "Default");
  EXPECT_TRUE(layout->boxes[0].walkable);
  EXPECT_FALSE(layout->boxes[1].walkable);
  EXPECT_EQ(layout->boxes[1].layer, "Wall");
  EXPECT_EQ(layout->boxes[1].name, "north wall");
  EXPECT_FLOAT_EQ(layout->boxes[1].yawDegrees, 30.0f);
  EXPECT_FLOAT_EQ(layout->boxes[2].yawDegrees, 0.0f);
  EXPECT_EQ(layout->cylinders[0].shape, ArenaCylinderShape::Cylinder);
  EXPECT_EQ(layout->cylinders[1].shape, ArenaCylinderShape::Cone);
  ASSERT_EQ(layout->doors.size(), 5u);
  EXPECT_EQ(layout->doors[2].index, 3);
  EXPECT_FLOAT_EQ(layout->doors[2].openHeight, 3.0f);
  EXPECT_FLOAT_EQ(layout->doors[2].openSeconds, 2.0f);
  ASSERT_EQ(layout->platforms.size(), 1u);
  EXPECT_EQ(layout->platforms[0].path.size(), 2u);
  EXPECT_FLOAT_EQ(layout->platforms[0].speed, 1.5f);
  EXPECT_EQ(layout->props[0].kind, "skull");
  EXPECT_FLOAT_EQ(layout->props[0].scale, 2.0f);
  EXPECT_FLOAT_EQ(layout->colours.fogEnd, 40.0f);
  EXPECT_FLOAT_EQ(layout->playerSpawns[0].yawDegrees, 180.0f);
  EXPECT_FLOAT_EQ(layout->playerSpawns[1].yawDegrees, 0.0f);
}

struct MalformedCase {
  const char* label;
  const char* fileName;
  std::function<json()> document;  // unused when `text` is set
  const char* text;
  const char* expected;  // what the one error line must say besides the file name
};

TEST_F(ArenaFiles, MalformedFilesGiveOneErrorLineNamingFileAndField) {
  auto yardWith = [](std::function<void(json&)> change) {
    return [change] {
      json doc = Yard();
      change(doc);
      return doc;
    };
  };
  auto bridgeWith = [](std::function<void(json&)> change) {
    return [change] {
      json doc = BridgeYard();
      change(doc);
      return doc;
    };
  };
  const std::string deeplyNested = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  const MalformedCase cases[] = {
      {"not JSON", "Yard.json", nullptr, "{\n  \"name\": \"Yard\",\n  \"boxes\": [ }",
       "not valid JSON at line 3"},
      {"a number too large for a double", "Yard.json", nullptr, "{\n  \"name\": \"Yard\",\n  \"x\": 1e400 }",
       "a number at line 3, column 8 is too large for a double"},
      {"nested 100000 levels deep", "Yard.json", nullptr, deeplyNested.c_str(),
       "nested deeper than 64 levels at line 1"},
      {"top level is an array", "Yard.json", nullptr, "[1, 2]", "top level: expected an object"},
      {"missing field", "Yard.json", yardWith([](json& d) { d.erase("cratePoints"); }), nullptr,
       "cratePoints: missing"},
      {"missing nested field", "Yard.json", yardWith([](json& d) { d["boxes"][2].erase("colour"); }), nullptr,
       "boxes[2].colour: missing"},
      {"size of the wrong type", "Yard.json", yardWith([](json& d) { d["boxes"][1]["size"] = "big"; }),
       nullptr, "boxes[1].size: expected an array of 3 numbers"},
      {"walkable not a bool", "Yard.json", yardWith([](json& d) { d["boxes"][0]["walkable"] = 1; }), nullptr,
       "boxes[0].walkable: expected true or false"},
      {"colour out of range", "Yard.json", yardWith([](json& d) {
         d["colours"]["sky"] = {2, 0, 0};
       }),
       nullptr, "colours.sky[0]: expected a number 0..1"},
      {"zero size", "Yard.json", yardWith([](json& d) { d["boxes"][3]["size"][1] = 0; }), nullptr,
       "boxes[3].size[1]: expected a number"},
      {"unknown cylinder shape", "Yard.json", yardWith([](json& d) { d["cylinders"][0]["shape"] = "cube"; }),
       nullptr, "cylinders[0].shape: expected \"cylinder\" or \"cone\""},
      {"name differs from the file", "Yard.json", yardWith([](json& d) { d["name"] = "Garden"; }), nullptr,
       "name: \"Garden\" does not match"},
      {"platform with one path point", "Yard.json", yardWith([](json& d) {
         d["platforms"] = json::array({{{"centre", {0, 0, 0}},
                                        {"size", {1, 1, 1}},
                                        {"colour", {1, 1, 1}},
                                        {"speed", 1},
                                        {"path", json::array({Point(0, 0, 0)})}}});
       }),
       nullptr, "platforms[0].path: expected at least 2 points"},
      {"too few cover points", "Yard.json", yardWith([](json& d) {
         d["coverPoints"].erase(0);
         d["coverPoints"].erase(0);
       }),
       nullptr, "coverPoints: 22 found, at least 23 needed"},
      {"too few crate points", "Yard.json", yardWith([](json& d) { d["cratePoints"].erase(0); }), nullptr,
       "cratePoints: 19 found, at least 20 needed"},
      {"too few spawns", "Yard.json", yardWith([](json& d) { d["playerSpawns"].erase(1); }), nullptr,
       "playerSpawns: 1 found, at least 2 needed"},
      {"cover point inside a box", "Yard.json", yardWith([](json& d) {
         d["boxes"].push_back(Box({-8, 0.5f, -8}, {1.2f, 1, 1.2f}));
       }),
       nullptr, "coverPoints[10]: (-8.00, 0.50, -8.00) is inside boxes[5]"},
      {"crate point inside a cylinder", "Yard.json",
       yardWith([](json& d) { d["cratePoints"][4] = Point(-10, 0, 0.2f); }), nullptr,
       "cratePoints[4]: (-10.00, 0.00, 0.20) is inside cylinders[0]"},
      {"crate point off the ground", "Yard.json",
       yardWith([](json& d) { d["cratePoints"][2] = Point(-8, 0.6f, 4); }), nullptr,
       "cratePoints[2]: (-8.00, 0.60, 4.00) is not above walkable ground"},
      {"cover point at the wrong height", "Yard.json",
       yardWith([](json& d) { d["coverPoints"][3][1] = 0.0; }), nullptr,
       "coverPoints[3]: (-4.00, 0.00, -12.00) is not above walkable ground at height -0.50"},
      {"spawn beyond the floor", "Yard.json", yardWith([](json& d) {
         d["playerSpawns"][1]["position"] = {16, 0, 25};
       }),
       nullptr, "playerSpawns[1]: (16.00, 0.00, 25.00) is not above walkable ground"},
      {"spawn against a wall", "Yard.json", yardWith([](json& d) {
         d["playerSpawns"][1]["position"] = {19.7, 0, 16};
       }),
       nullptr, "playerSpawns[1]: (19.70, 0.00, 16.00) is 0.30 m from boxes[3]"},
      {"crate walled in", "Yard.json", yardWith([](json& d) {
         // a closed ring of high walls round crate point 9 at (-12, 0, 8)
         d["boxes"].push_back(Box({-12, 1.5f, 10}, {4, 3, 0.4f}));
         d["boxes"].push_back(Box({-12, 1.5f, 6}, {4, 3, 0.4f}));
         d["boxes"].push_back(Box({-14, 1.5f, 8}, {0.4f, 3, 4}));
         d["boxes"].push_back(Box({-10, 1.5f, 8}, {0.4f, 3, 4}));
       }),
       nullptr, "cratePoints[9]: (-12.00, 0.00, 8.00) cannot be walked to from playerSpawns[0]"},
      {"crate on a cover point", "Yard.json",
       yardWith([](json& d) { d["cratePoints"][5] = Point(-12.5f, 0, -8); }), nullptr,
       "coverPoints[9]: (-12.00, 0.00, -8.00) is 0.50 m from cratePoints[5]"},
      {"crate behind a closed door", "Bridge.json",
       bridgeWith([](json& d) { d["cratePoints"][0] = Point(-2, 0, 17.1f); }), nullptr,
       "cratePoints[0]: (-2.00, 0.00, 17.10) is inside doors[1]"},
      {"door index out of range", "Bridge.json", bridgeWith([](json& d) { d["doors"][2]["index"] = 7; }),
       nullptr, "doors[2].index: expected an integer 1..5"},
      {"door index not an integer", "Bridge.json", bridgeWith([](json& d) { d["doors"][2]["index"] = "3"; }),
       nullptr, "doors[2].index: expected an integer 1..5"},
      {"door index repeated", "Bridge.json", bridgeWith([](json& d) { d["doors"][4]["index"] = 1; }), nullptr,
       "doors[4].index: door 1 appears twice"},
      {"bridge with four doors", "Bridge.json", bridgeWith([](json& d) { d["doors"].erase(4); }), nullptr,
       "doors: expected exactly 5 doors"},
      {"door that does not say how it opens", "Bridge.json",
       bridgeWith([](json& d) { d["doors"][0].erase("opens"); }), nullptr, "doors[0].opens: missing"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = c.text != nullptr ? std::string(c.text) : c.document().dump(2);
    engine::LogCapture capture;
    EXPECT_FALSE(LoadArenaLayout(Write(c.fileName, text)).has_value());
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find(std::string("arena ") + c.fileName + ": "), std::string::npos)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.expected), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("arena not loaded"), std::string::npos) << lines[0].text;
  }
}

TEST_F(ArenaFiles, MissingFileIsOneErrorLine) {
  engine::LogCapture capture;
  EXPECT_FALSE(LoadArenaLayout(dir_ / "Nowhere.json").has_value());
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "arena Nowhere.json: cannot open"), 1);
}

TEST_F(ArenaFiles, TurnedBoxesAreTestedInTheirOwnFrame) {
  // A 1 x 8 m slab through the origin turned by +45 degrees runs from (-x, -z) to (+x, +z): its local
  // +Z turns towards +X. A crate at (2, 0, 2) is inside it at +45 and clear of it at -45.
  struct Case {
    float yaw;
    bool loads;
  };
  for (const Case c : {Case{45.0f, false}, Case{-45.0f, true}}) {
    SCOPED_TRACE(c.yaw);
    json doc = Yard();
    json slab = Box({0, 0.5f, 0}, {1, 1, 8});
    slab["yaw"] = c.yaw;
    doc["boxes"].push_back(slab);
    doc["cratePoints"][0] = Point(2, 0, 2);
    engine::LogCapture capture;
    EXPECT_EQ(LoadArenaLayout(Write("Yard.json", doc.dump())).has_value(), c.loads);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "cratePoints[0]: (2.00, 0.00, 2.00) is inside boxes[5]"),
              c.loads ? 0 : 1);
  }
}

TEST_F(ArenaFiles, ContentHashIsFnv1aOfTheBytesAndFollowsEveryChange) {
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);

  const std::string text = Yard().dump(2);
  const auto first = LoadArenaLayout(Write("Yard.json", text));
  const auto again = LoadArenaLayout(Write("Yard.json", text));
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->contentHash, Fnv1a64(text));
  EXPECT_EQ(first->contentHash, again->contentHash);

  const auto reformatted = LoadArenaLayout(Write("Yard.json", Yard().dump(4)));
  json moved = Yard();
  moved["cratePoints"][0][0] = -15.5;
  const auto changed = LoadArenaLayout(Write("Yard.json", moved.dump(2)));
  ASSERT_TRUE(reformatted && changed);
  EXPECT_NE(reformatted->contentHash, first->contentHash);
  EXPECT_NE(changed->contentHash, first->contentHash);
}

TEST(ArenaFilePath, IsUnderTheArenasFolder) {
  EXPECT_EQ(ArenaFilePath("/data/content", "Bridge"),
            std::filesystem::path("/data/content/arenas/Bridge.json"));
}

// ---------------------------------------------------------------------------------------------
// Geometry built from a layout.

ArenaLayout ParsedYard(const json& doc) {
  auto layout = ParseArenaLayout(doc.dump(), "Yard.json");
  EXPECT_TRUE(layout.has_value());
  return layout.value_or(ArenaLayout{});
}

TEST(CoverSight, OnlyLowCoverCloseInFrontCounts) {
  // A 6 m wall along x at z = 0; the point crouches behind it on the south side, open ground north.
  struct Case {
    const char* label;
    float wallHeight;  // 0: no wall
    float pointZ;
    bool passes;
  };
  const Case cases[] = {
      {"knee-high wall hides nothing", 0.4f, -0.95f, false},
      {"low wall in front", 1.0f, -0.95f, true},
      {"chest-high wall in front", 1.2f, -0.95f, true},
      {"high wall blocks the aim too", 3.0f, -0.95f, false},
      {"low wall too far in front", 1.0f, -4.2f, false},
      {"open ground", 0.0f, -0.95f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json doc = Yard();
    if (c.wallHeight > 0.0f) doc["boxes"].push_back(Box({14, c.wallHeight / 2, 0}, {6, c.wallHeight, 0.4f}));
    doc["coverPoints"].insert(doc["coverPoints"].begin(), Point(14, 0.5f, c.pointZ));
    const ArenaLayout layout = ParsedYard(doc);
    const auto results = CheckCoverSight(layout);
    ASSERT_EQ(results.size(), layout.coverPoints.size());
    EXPECT_EQ(results[0].passes, c.passes);
    if (c.passes) {
      EXPECT_GT(results[0].target.z, 0.0f);  // the target stands beyond the wall
      EXPECT_NEAR(results[0].target.y, kTargetChestHeight, 1e-4f);
    }
  }
}

ArenaBox SolidBox(glm::vec3 centre, glm::vec3 size, bool walkable = false) {
  ArenaBox box;
  box.centre = centre;
  box.size = size;
  box.walkable = walkable;
  return box;
}

TEST(SpawnsReachable, NarrowGapsStopWideWalkers) {
  // A wall across a 40 m floor at z = 0 with one gap in the middle; the spawns stand on either side.
  struct Case {
    float gap;     // metres
    float radius;  // metres
    bool joined;
  };
  for (const Case c :
       {Case{1.0f, 0.3f, true}, Case{1.0f, 0.8f, false}, Case{2.0f, 0.8f, true}, Case{0.4f, 0.3f, false}}) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " radius " << c.radius);
    const float half = c.gap / 2;
    ArenaLayout layout;
    layout.boxes = {SolidBox({0, -0.25f, 0}, {40, 0.5f, 40}, true),
                    SolidBox({(-20 - half) / 2, 1.5f, 0}, {20 - half, 3, 0.4f}),
                    SolidBox({(20 + half) / 2, 1.5f, 0}, {20 - half, 3, 0.4f})};
    layout.playerSpawns = {{{-16, 0, 16}, 0}, {{16, 0, -16}, 0}};
    EXPECT_EQ(SpawnsReachable(layout, c.radius), (std::vector<bool>{true, c.joined}));
  }
}

TEST(WalkableTriangles, ClosedSolidsFacingOutwardWithWalkableFlags) {
  ArenaLayout layout;
  ArenaBox floor;
  floor.centre = {0, -0.25f, 0};
  floor.size = {10, 0.5f, 10};
  floor.walkable = true;
  ArenaBox wall;
  wall.centre = {2, 1, 1};
  wall.size = {0.5f, 2, 4};
  wall.yawDegrees = 30;
  ArenaCylinder pillar;
  pillar.centre = {-3, 1.5f, -3};
  pillar.radius = 0.5f;
  pillar.height = 3;
  layout.boxes = {floor, wall};
  layout.cylinders = {pillar};

  const WalkableGeometry geometry = WalkableTriangles(layout);
  const std::size_t boxTriangles = 12;
  const std::size_t cylinderTriangles = 8 * 2 + 6 * 2;
  ASSERT_EQ(geometry.walkableTriangle.size(), 2 * boxTriangles + cylinderTriangles);
  ASSERT_EQ(geometry.indices.size(), 3 * geometry.walkableTriangle.size());
  for (std::uint32_t index : geometry.indices) ASSERT_LT(index, geometry.vertices.size());

  const glm::vec3 centres[] = {floor.centre, wall.centre, pillar.centre};
  int upFacingFloorTriangles = 0;
  for (std::size_t t = 0; t < geometry.walkableTriangle.size(); ++t) {
    const std::size_t solid = t < boxTriangles ? 0 : (t < 2 * boxTriangles ? 1 : 2);
    EXPECT_EQ(geometry.walkableTriangle[t], solid == 0 ? 1 : 0) << "triangle " << t;
    const glm::vec3 a = geometry.vertices[geometry.indices[3 * t]];
    const glm::vec3 b = geometry.vertices[geometry.indices[3 * t + 1]];
    const glm::vec3 c = geometry.vertices[geometry.indices[3 * t + 2]];
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const glm::vec3 outward = (a + b + c) / 3.0f - centres[solid];
    EXPECT_GT(glm::dot(normal, outward), 0.0f) << "triangle " << t << " faces into its solid";
    if (solid == 0 && glm::normalize(normal).y > 0.99f) {
      ++upFacingFloorTriangles;
      EXPECT_FLOAT_EQ(a.y, 0.0f);
    }
  }
  EXPECT_EQ(upFacingFloorTriangles, 2);
}

TEST(AsciiMap, DrawsNorthUpAndEastRight) {
  ArenaLayout layout;
  ArenaBox floor;
  floor.centre = {5, -0.25f, 2};
  floor.size = {10, 0.5f, 4};
  floor.walkable = true;
  ArenaBox high;  // across the east end
  high.centre = {9.5f, 1.5f, 2};
  high.size = {1, 3, 4};
  ArenaBox low;  // one cell in the north-west
  low.centre = {1.5f, 0.5f, 3.5f};
  low.size = {1, 1, 1};
  ArenaBox water;  // sunk: drawn as no ground
  water.centre = {5.5f, -2, -1};
  water.size = {1, 1, 2};
  layout.boxes = {floor, high, low, water};
  ArenaCylinder post;
  post.centre = {6.5f, 1, 1.5f};
  post.radius = 0.3f;
  post.height = 2;
  layout.cylinders = {post};
  layout.playerSpawns = {{{0.5f, 0, 0.5f}, 0}};
  layout.coverPoints = {{4.5f, 0.5f, 2.5f}};
  layout.cratePoints = {{2.5f, 0, 1.5f}};
  EXPECT_EQ(AsciiMap(layout, 1.0f),
            ".=.......#\n"
            "....C....#\n"
            "..x...o..#\n"
            "S........#\n"
            "          \n"
            "          \n");
}

}  // namespace
}  // namespace game
