// The guns file: the shipped one reads and makes a fair fight; broken ones fail with the file and
// the field named.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "framework/weapon_file.h"

namespace framework {
namespace {

// Checks the weapon catalogue from both ends: two tests load the real content file and judge its
// values, the others provoke failures and compare the messages. LoadWeaponFile goes through a path
// on disk, while ReadWeaponFile takes the text directly, so a malformed document needs no
// temporary file. Both return a result that tests as true on success and carries either a
// catalogue or an error. Gun writes the valid weapon entry that the error cases then alter one
// field at a time.
const std::filesystem::path kGunsFile = std::filesystem::path(OSSUARY_CONTENT_DIR) / "weapons" / "guns.json";

TEST(WeaponFile, TheShippedGunsAreTheSevenWithTheRoundsTheGameGivesThem) {
  WeaponFileResult result = LoadWeaponFile(kGunsFile);
  ASSERT_TRUE(result) << result.error;
  struct Expected {
    int id;
    const char* name;
    int magazine;  // the rounds loaded when the game gives the weapon
  };
  const Expected guns[] = {{1, "Deagle", 12}, {2, "AK47", 30}, {3, "M4A1", 30}, {4, "MAC10", 30},
                           {5, "P90", 50},    {6, "AUG", 30},  {7, "M95", 5}};
  // The exact size matters as well as the lookups below: FindId alone would not notice an eighth
  // weapon added to the file.
  ASSERT_EQ(result.catalog.weapons.size(), 7u);
  for (const Expected& e : guns) {
    SCOPED_TRACE(e.name);
    const WeaponDef* w = result.catalog.FindId(e.id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->name, e.name);
    EXPECT_EQ(w->magazine, e.magazine);
    // Compares in both directions, so a scope missing from the M95 fails just as a scope on
    // another gun does.
    EXPECT_EQ(w->hasScope(), w->name == "M95");
  }
  EXPECT_EQ(result.catalog.Find("M95")->scopeFieldOfView, 20.f) << "the scope slider's narrowest view";
}

// Enemies have 100 health and a body hit takes damage − 5 … damage + 4. With the loaded rounds of
// any two guns alone, and every hit at its lowest, the first level's six enemies can be killed.
TEST(WeaponFile, AnyTwoFreeGunsCanClearTheFirstLevelWithTheirLoadedRounds) {
  WeaponFileResult result = LoadWeaponFile(kGunsFile);
  ASSERT_TRUE(result) << result.error;
  // Counts whole kills from one magazine. With damage 55 and 12 rounds, the lowest hit is 50, a
  // kill takes 2 shots and the result is 6. The integer division drops rounds too few for another
  // kill, so leftovers of two guns are not pooled. Damage must be above 5 for the division to make
  // sense.
  auto kills = [](const WeaponDef& w) {
    float lowest = w.damage - 5;
    int shotsPerKill = int(std::ceil(100.f / lowest));
    return w.magazine / shotsPerKill;
  };
  const auto& guns = result.catalog.weapons;
  // Starting b after a tests each pair once and leaves out a gun paired with itself.
  for (std::size_t a = 0; a < guns.size(); ++a)
    for (std::size_t b = a + 1; b < guns.size(); ++b)
      EXPECT_GE(kills(guns[a]) + kills(guns[b]), 6) << guns[a].name << " + " << guns[b].name;
  // The sniper rifle kills with any body hit; the machine pistol has the most damage per second.
  EXPECT_EQ(kills(*result.catalog.Find("M95")), 5);
  // The average of damage − 5 and damage + 4 is damage − 0.5, and fireRate is in shots per minute.
  // Damage 55 at 150 gives 54.5 × 2.5 = 136.25 per second.
  auto perSecond = [](const WeaponDef& w) { return (w.damage - 0.5f) * w.fireRate / 60.f; };
  for (const auto& w : guns) {
    // The comparison is strict, so the MAC10 would fail against itself.
    if (w.name == "MAC10") continue;
    EXPECT_LT(perSecond(w), perSecond(*result.catalog.Find("MAC10"))) << w.name;
  }
}

// Returns one weapon as JSON text. Naming a field in without drops it, and extra is appended as
// raw JSON, so using both for the same field replaces its value.
std::string Gun(std::string_view extra = "", std::string_view without = "") {
  std::string fields[][2] = {{"id", "1"},
                             {"name", "\"Deagle\""},
                             {"damage", "55"},
                             {"fireRate", "150"},
                             {"automatic", "false"},
                             {"magazine", "12"},
                             {"reloadTime", "1.6"},
                             {"spreadStill", "0.2"},
                             {"spreadMoving", "2"},
                             {"range", "120"},
                             {"recoil", "3"},
                             {"ammo", "\"Deagle_Bullet\""},
                             {"bullet", "\"playerBullet_Deagle\""}};
  std::string out = "{";
  for (const auto& f : fields) {
    if (f[0] == without) continue;
    // A size above 1 means a field already follows the brace, which keeps the commas right even
    // when the first field, id, is the one left out.
    out += fmt::format("{}\"{}\": {}", out.size() > 1 ? ", " : "", f[0], f[1]);
  }
  if (!extra.empty()) out += fmt::format(", {}", extra);
  return out + "}";
}

TEST(WeaponFile, ErrorsNameTheFileAndTheField) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"{\"weapons\": [",
       "guns.json: not valid JSON at line 1, column 14 (syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal)"},
      {"[]", "guns.json: the document must be an object with \"weapons\""},
      {"{}", "guns.json: weapons: missing"},
      {"{\"weapons\": []}", "guns.json: weapons: a non-empty list is needed"},
      {"{\"weapons\": [], \"guns\": 1}", "guns.json: guns: unknown field"},
      {"{\"weapons\": [3]}", "guns.json: weapons[0]: an object is needed"},
      {"{\"weapons\": [" + Gun("", "fireRate") + "]}", "guns.json: weapons[0].fireRate: missing"},
      {"{\"weapons\": [" + Gun("\"fireRate\": -3", "fireRate") + "]}",
       "guns.json: weapons[0].fireRate: must be above 0 and at most 3600 (got -3)"},
      // Above 0 as a double, 0 as the float it is kept as: a gun that would never fire again.
      {"{\"weapons\": [" + Gun("\"fireRate\": 1e-60", "fireRate") + "]}",
       "guns.json: weapons[0].fireRate: must be above 0 and at most 3600 (got 1e-60)"},
      {"{\"weapons\": [" + Gun("\"magazine\": 2.5", "magazine") + "]}",
       "guns.json: weapons[0].magazine: a whole number is needed"},
      {"{\"weapons\": [" + Gun("\"automatic\": 1", "automatic") + "]}",
       "guns.json: weapons[0].automatic: true or false is needed"},
      {"{\"weapons\": [" + Gun("\"ammo\": \"\"", "ammo") + "]}",
       "guns.json: weapons[0].ammo: a non-empty text is needed"},
      {"{\"weapons\": [" + Gun("\"spreadMoving\": 0.1", "spreadMoving") + "]}",
       "guns.json: weapons[0].spreadMoving: must not be below spreadStill (0.1 < 0.2)"},
      {"{\"weapons\": [" + Gun("\"spreadStill\": 50", "spreadStill") + "]}",
       "guns.json: weapons[0].spreadStill: must be 0 … 45 (got 50)"},
      {"{\"weapons\": [" + Gun("\"scopeFov\": 0") + "]}",
       "guns.json: weapons[0].scopeFov: must be above 0 and at most 179 (got 0)"},
      {"{\"weapons\": [" + Gun("\"damge\": 5") + "]}", "guns.json: weapons[0].damge: unknown field"},
      {"{\"weapons\": [" + Gun() + ", " + Gun("", "id").insert(1, "\"id\": 2, ") + "]}",
       "guns.json: weapons[1].name: \"Deagle\" is used by an earlier weapon"},
      {"{\"weapons\": [" + Gun() + ", " + Gun() + "]}",
       "guns.json: weapons[1].id: 1 is used by an earlier weapon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WeaponFileResult result = ReadWeaponFile(c.text, "guns.json");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, c.error);
    // A failure must leave no partial catalogue, even in the duplicate cases, where the first
    // weapon was valid.
    EXPECT_TRUE(result.catalog.weapons.empty());
  }
  // The counterpart to the failures: the same base entry with a valid scope loads, so the errors
  // above come from the altered fields.
  WeaponFileResult good = ReadWeaponFile("{\"weapons\": [" + Gun("\"scopeFov\": 20") + "]}", "guns.json");
  ASSERT_TRUE(good) << good.error;
  EXPECT_EQ(good.catalog.weapons[0].scopeFieldOfView, 20.f);
}

TEST(WeaponFile, AMissingFileIsAnErrorInTheLog) {
  // The capture has to exist before the load, or the message would be missed.
  engine::LogCapture log;
  WeaponFileResult result =
      LoadWeaponFile(std::filesystem::path(OSSUARY_CONTENT_DIR) / "weapons" / "absent.json");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("absent.json: cannot be read"), std::string::npos) << result.error;
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no guns are loaded"), 1);
}

}  // namespace
}  // namespace framework
