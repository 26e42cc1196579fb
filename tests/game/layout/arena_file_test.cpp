/*
 * Checks the loader that turns an arena's JSON file into a layout, or refuses it with a single
 * error line. The tests start from a valid document made by the yard fixture, change it in memory,
 * write it to a temporary folder and load it from there. Good files are compared field by field.
 * Bad ones must give no layout and a line naming the file and the place of the fault, whether that
 * lies in the syntax, the fields or the geometry. The content hash is checked against the bytes
 * written.
 */
#include "game/layout/arena_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "tests/game/layout/yard_fixture.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

class ArenaFiles : public ::testing::Test {
 protected:
  // Gives back the path to load. The file name is part of the test, because the loader compares it
  // with the document's "name".
  std::filesystem::path Write(const std::string& fileName, const std::string& text) const {
    return folder_.Write(fileName, text);
  }

  testsupport::TempFolder folder_{"arena"};
};

TEST_F(ArenaFiles, ReadsOptionalSectionsAndFillsDefaults) {
  json doc = BridgeYard();
  // Optional fields go on boxes[1] alone; boxes[0] and boxes[2] are left as the fixture made them,
  // to be checked for the defaults.
  doc["boxes"][1]["layer"] = "Wall";
  doc["boxes"][1]["yaw"] = 30;
  doc["boxes"][1]["name"] = "north wall";
  doc["cylinders"].push_back(
      {{"centre", {10, 2, 0}}, {"radius", 1}, {"height", 4}, {"colour", {0, 1, 0}}, {"shape", "cone"}});
  // Two path points are the fewest the loader accepts; the malformed cases below include a path
  // with one.
  doc["platforms"] = json::array({{{"centre", {0, 0.1, -17}},
                                   {"size", {2, 0.2, 2}},
                                   {"colour", {1, 0, 0}},
                                   {"speed", 1.5},
                                   {"path", json::array({Point(0, 0.1f, -17), Point(0, 2.1f, -17)})}}});
  doc["props"] = json::array({{{"kind", "skull"}, {"position", {1, 0, 1}}, {"scale", 2}}});
  doc["colours"]["fogStart"] = 5;
  doc["colours"]["fogEnd"] = 40;

  // Created before the load, so that an error logged during it is counted even when a layout comes
  // back.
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
  // Doors are numbered from 1 while the array starts at 0, so doors[2] carries index 3.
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

// A case gives its file either as `document`, a valid yard with one change, or as raw `text` for
// input that a json value could not hold or that is easier to write by hand.
struct MalformedCase {
  const char* label;
  const char* fileName;
  std::function<json()> document;  // unused when `text` is set
  const char* text;
  const char* expected;  // what the one error line must say besides the file name
};

TEST_F(ArenaFiles, MalformedFilesGiveOneErrorLineNamingFileAndField) {
  // Returns a function that builds a fresh yard each time it is called, so one case's change
  // cannot reach another. `change` is captured by value because the parameter is gone by the time
  // the case runs.
  auto yardWith = [](std::function<void(json&)> change) {
    return [change] {
      json doc = Yard();
      change(doc);
      return doc;
    };
  };
  // The door cases start from the bridge document and are written as Bridge.json, since name and
  // file must agree.
  auto bridgeWith = [](std::function<void(json&)> change) {
    return [change] {
      json doc = BridgeYard();
      change(doc);
      return doc;
    };
  };
  // The table below keeps a pointer into this string, so it must outlive the cases. Its 100000
  // brackets check that the loader gives up at its depth limit instead of recursing all the way
  // down.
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
         // The message names the component as well as the field: sky[0] is the 2, outside 0..1.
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
         // The platform is complete apart from its path, so nothing else can be reported first.
         d["platforms"] = json::array({{{"centre", {0, 0, 0}},
                                        {"size", {1, 1, 1}},
                                        {"colour", {1, 1, 1}},
                                        {"speed", 1},
                                        {"path", json::array({Point(0, 0, 0)})}}});
       }),
       nullptr, "platforms[0].path: expected at least 2 points"},
      {"too few cover points", "Yard.json", yardWith([](json& d) {
         // The yard has 24 cover points. Taking away one would leave 23, just enough; the second
         // removal leaves 22. Index 0 is erased twice because the rest move down.
         d["coverPoints"].erase(0);
         d["coverPoints"].erase(0);
       }),
       nullptr, "coverPoints: 22 found, at least 23 needed"},
      {"too few crate points", "Yard.json", yardWith([](json& d) { d["cratePoints"].erase(0); }), nullptr,
       "cratePoints: 19 found, at least 20 needed"},
      {"too few spawns", "Yard.json", yardWith([](json& d) { d["playerSpawns"].erase(1); }), nullptr,
       "playerSpawns: 1 found, at least 2 needed"},
      {"cover point inside a box", "Yard.json", yardWith([](json& d) {
         // The box reaches from -8.6 to -7.4 in x and z and from 0 to 1 in height, so the cover
         // point at (-8, 0.5, -8) is at its centre. The yard has boxes 0 to 4, which makes the
         // added one boxes[5].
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
         // The spawn is outside the wall and over the floor, and is refused for its distance
         // alone, 0.30 m.
         d["playerSpawns"][1]["position"] = {19.7, 0, 16};
       }),
       nullptr, "playerSpawns[1]: (19.70, 0.00, 16.00) is 0.30 m from boxes[3]"},
      {"crate walled in", "Yard.json", yardWith([](json& d) {
         // a closed ring of high walls round crate point 9 at (-12, 0, 8)
         d["boxes"].push_back(Box({-12, 1.5f, 10}, {4, 3, 0.4f}));
         // The end walls run from x = -14 to -10 and the side walls from z = 6 to 10, so they
         // overlap at the corners and leave no slit. The crate itself is 1.8 m clear of each wall,
         // so the only fault is that it cannot be reached.
         d["boxes"].push_back(Box({-12, 1.5f, 6}, {4, 3, 0.4f}));
         d["boxes"].push_back(Box({-14, 1.5f, 8}, {0.4f, 3, 4}));
         d["boxes"].push_back(Box({-10, 1.5f, 8}, {0.4f, 3, 4}));
       }),
       nullptr, "cratePoints[9]: (-12.00, 0.00, 8.00) cannot be walked to from playerSpawns[0]"},
      {"crate behind a gap narrower than the walker", "Yard.json", yardWith([](json& d) {
         // the same ring with a 0.9 m gap in its east wall: a 0.3 m walker would pass, the
         // navigation mesh's 0.4 m walker does not
         d["boxes"].push_back(Box({-12, 1.5f, 10}, {4, 3, 0.4f}));
         d["boxes"].push_back(Box({-12, 1.5f, 6}, {4, 3, 0.4f}));
         d["boxes"].push_back(Box({-14, 1.5f, 8}, {0.4f, 3, 4}));
         // The two pieces cover z = 6.0 to 7.55 and 8.45 to 10.0, which leaves the 0.9 m gap level
         // with the crate at z = 8.
         d["boxes"].push_back(Box({-10, 1.5f, 6.775f}, {0.4f, 3, 1.55f}));
         d["boxes"].push_back(Box({-10, 1.5f, 9.225f}, {0.4f, 3, 1.55f}));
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
    // `document` is called only when there is no text: in the raw cases it is an empty
    // std::function, and calling that would throw.
    const std::string text = c.text != nullptr ? std::string(c.text) : c.document().dump(2);
    engine::LogCapture capture;
    EXPECT_FALSE(LoadArenaLayout(Write(c.fileName, text)).has_value());
    const auto lines = capture.Lines();
    // Asserted, not expected, because the checks below read lines[0]. A count of exactly one also
    // rules out follow-up errors after the first fault.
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
  EXPECT_FALSE(LoadArenaLayout(folder_ / "Nowhere.json").has_value());
  // The message gives the bare file name, not the path of the temporary folder.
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
    // The point is 2.83 m from the origin. In the frame of the slab at +45 it lies at (0, 2.83),
    // within 0.5 across and 4 along; at -45 it lies 2.83 across, well outside. A loader that
    // turned boxes the wrong way would swap the two results.
    doc["cratePoints"][0] = Point(2, 0, 2);
    engine::LogCapture capture;
    EXPECT_EQ(LoadArenaLayout(Write("Yard.json", doc.dump())).has_value(), c.loads);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "cratePoints[0]: (2.00, 0.00, 2.00) is inside boxes[5]"),
              c.loads ? 0 : 1);
  }
}

TEST_F(ArenaFiles, ContentHashIsFnv1aOfTheBytesAndFollowsEveryChange) {
  // Known FNV-1a results pin down the function first, because the checks on loaded files below
  // compare against it.
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);

  const std::string text = Yard().dump(2);
  const auto first = LoadArenaLayout(Write("Yard.json", text));
  // The same bytes written and loaded again must give the same hash, so it cannot depend on the
  // time or on the load.
  const auto again = LoadArenaLayout(Write("Yard.json", text));
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->contentHash, Fnv1a64(text));
  EXPECT_EQ(first->contentHash, again->contentHash);

  // The same document with a wider indent: the hash covers the bytes, not their meaning, so
  // reformatting a file counts as a change.
  const auto reformatted = LoadArenaLayout(Write("Yard.json", Yard().dump(4)));
  json moved = Yard();
  // A move small enough to keep the arena valid, since the file must still load for its hash to be
  // compared.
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

}  // namespace
}  // namespace game
