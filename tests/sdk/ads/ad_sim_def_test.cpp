/*
 * Checks how the simulation's JSON settings become an AdSimDef, both from text and from a file. A
 * document that cannot be read as a whole yields the complete defaults and one warning, whereas a
 * single bad value loses only itself. Unit entries start from the document's "default" entry, and
 * Unit looks them up per network. Each test counts captured log lines as well as values, so a
 * silent fallback fails just as a wrong value does.
 */
#include "sdk/ads/ad_sim_def.h"

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace sdk::ads {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Fill probability and viewer are compared with literals, so a changed default for either is
// noticed here. Seed and load latency are compared with a fresh AdSimDef and follow whatever the
// type declares.
void ExpectDefaults(const AdSimDef& def) {
  const AdSimDef defaults;
  EXPECT_EQ(def.seed, defaults.seed);
  EXPECT_EQ(def.defaultUnit.fillProbability, 1.0);
  EXPECT_EQ(def.defaultUnit.viewer, std::vector{ViewerBehaviour::Completes});
  EXPECT_EQ(def.defaultUnit.loadLatencySeconds, defaults.defaultUnit.loadLatencySeconds);
  EXPECT_TRUE(def.primary.enabled);
  EXPECT_TRUE(def.secondary.enabled);
  EXPECT_TRUE(def.primary.units.empty());
  EXPECT_TRUE(def.secondary.units.empty());
}

TEST(AdSimDef, FullDocumentParsesAndUnitsInheritTheDefaultEntry) {
  LogCapture log;
  // Covers the alternative spellings: "fill" as a number or a boolean, where false becomes 0 and
  // true becomes 1, and "viewer" as one name or a list.
  const AdSimDef def = ParseAdSimDef(R"({
    "seed": 42,
    "default": { "fill": 0.75, "loadLatencySeconds": 2, "viewer": "skips", "videoSeconds": 20,
                 "closeButtonAfterSeconds": 3, "skipButtonAfterSeconds": 4, "rewardType": "coins", "rewardAmount": 5 },
    "primary": { "enabled": false, "initDelaySeconds": 12,
                 "units": { "unit-high": { "fill": false, "viewer": "closes" } } },
    "secondary": { "initDelaySeconds": 0, "units": { "rewardedVideo": { "fill": true, "videoSeconds": 30 },
                                                "cycle": { "viewer": ["completes", "skips", "completes"] } } }
  })",
                                     "test");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(def.seed, 42u);
  EXPECT_EQ(def.defaultUnit.fillProbability, 0.75);
  EXPECT_EQ(def.defaultUnit.rewardType, "coins");
  EXPECT_FALSE(def.primary.enabled);
  EXPECT_EQ(def.primary.initDelaySeconds, 12);
  EXPECT_EQ(def.secondary.initDelaySeconds, 0);

  // Only "fill" and "viewer" are set for this unit; the latency of 2 and the reward of 5 come from
  // the document's "default" entry, not from the built-in defaults.
  const AdUnitDef& high = def.Unit(NetworkId::Primary, "unit-high");
  EXPECT_EQ(high.fillProbability, 0.0);
  EXPECT_EQ(high.viewer, std::vector{ViewerBehaviour::Closes});
  EXPECT_EQ(high.loadLatencySeconds, 2);  // inherited
  EXPECT_EQ(high.rewardAmount, 5);        // inherited

  const AdUnitDef& rewarded = def.Unit(NetworkId::Secondary, "rewardedVideo");
  EXPECT_EQ(rewarded.fillProbability, 1.0);
  EXPECT_EQ(rewarded.videoSeconds, 30);
  EXPECT_EQ(rewarded.viewer, std::vector{ViewerBehaviour::Skips});

  EXPECT_EQ(def.Unit(NetworkId::Secondary, "cycle").viewer,
            (std::vector{ViewerBehaviour::Completes, ViewerBehaviour::Skips, ViewerBehaviour::Completes}));

  // Units are per network; an unknown one gets the default entry.
  EXPECT_EQ(def.Unit(NetworkId::Secondary, "unit-high").fillProbability, 0.75);
  EXPECT_EQ(def.Unit(NetworkId::Primary, "nobody-configured-this").videoSeconds, 20);
}

TEST(AdSimDef, MalformedDocumentLogsOneLineAndGivesTheDefaults) {
  // The last two texts are valid JSON, but their top level is not an object, so they count as
  // malformed too. An empty text also warns, unlike a missing file.
  for (const char* text : {"", "{ \"seed\": ", "not json at all", "[1, 2, 3]", "\"fill\""}) {
    SCOPED_TRACE(text);
    LogCapture log;
    ExpectDefaults(ParseAdSimDef(text, "ads-sim.json"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ads settings ads-sim.json"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "using the defaults"), 1);
  }
}

// One bad value: one warning naming its key path; that value keeps its default, the rest still apply.
TEST(AdSimDef, BadValueIsNamedAndFallsBackAlone) {
  struct Case {
    const char* json;
    const char* keyInWarning;
  };
  // Each document has one fault: a wrong type, a value out of range, a fraction where a whole
  // number is needed, an empty list or an unknown key. One unknown name spoils a whole viewer
  // list, so "completes" next to "naps" is not kept. The seed of 9 stands outside the faulty part
  // and shows that reading went on.
  const Case cases[] = {
      {R"({"primary": {"units": {"u": {"fill": "maybe"}}}, "seed": 9})", "primary.units.u.fill"},
      {R"({"primary": {"units": {"u": {"fill": 1.5}}}, "seed": 9})", "primary.units.u.fill"},
      {R"({"default": {"loadLatencySeconds": -1}, "seed": 9})", "default.loadLatencySeconds"},
      {R"({"default": {"viewer": "watches"}, "seed": 9})", "default.viewer"},
      {R"({"default": {"viewer": []}, "seed": 9})", "default.viewer"},
      {R"({"default": {"viewer": ["completes", "naps"]}, "seed": 9})", "default.viewer"},
      {R"({"default": {"videoSeconds": 0}, "seed": 9})", "default.videoSeconds"},
      {R"({"default": {"rewardAmount": 1.5}, "seed": 9})", "default.rewardAmount"},
      {R"({"default": {"rewardType": 3}, "seed": 9})", "default.rewardType"},
      {R"({"secondary": {"enabled": "yes"}, "seed": 9})", "secondary.enabled"},
      {R"({"secondary": {"initDelaySeconds": null}, "seed": 9})", "secondary.initDelaySeconds"},
      {R"({"secondary": {"initDelaySeconds": 1e308}, "seed": 9})", "secondary.initDelaySeconds"},
      {R"({"default": {"loadLatencySeconds": 3601}, "seed": 9})", "default.loadLatencySeconds"},
      {R"({"default": {"videoSeconds": 1e300}, "seed": 9})", "default.videoSeconds"},
      {R"({"default": {"rewardAmount": 18446744073709551615}, "seed": 9})", "default.rewardAmount"},
      {R"({"secondary": {"units": []}, "seed": 9})", "secondary.units"},
      {R"({"primary": 5, "seed": 9})", "primary"},
      {R"({"default": {"fil": false}, "seed": 9})", "default.fil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    const AdSimDef def = ParseAdSimDef(c.json, "test");
    // The first count covers every warning and the second those naming the key, so together they
    // prove that the single warning is the right one.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.keyInWarning), 1);
    EXPECT_EQ(def.seed, 9u);
    // Only the first two documents define "u"; in the others this returns the default entry, so
    // the same checks cover faults in either place.
    const AdUnitDef& unit = def.Unit(NetworkId::Primary, "u");
    EXPECT_EQ(unit.fillProbability, 1.0);
    EXPECT_EQ(unit.loadLatencySeconds, AdUnitDef{}.loadLatencySeconds);
    EXPECT_EQ(unit.viewer, std::vector{ViewerBehaviour::Completes});
    EXPECT_EQ(unit.videoSeconds, AdUnitDef{}.videoSeconds);
    EXPECT_EQ(unit.rewardAmount, 1);
    EXPECT_TRUE(def.secondary.enabled);
    EXPECT_EQ(def.secondary.initDelaySeconds, NetworkDef{}.initDelaySeconds);
  }
}

TEST(AdSimDef, OutOfBoundsWarningsNameTheFieldTheValueAndTheFallback) {
  struct Case {
    std::string json;
    const char* warning;
  };
  // The first two are bad values and name their key; the last two make the whole document
  // unreadable and name a position. 4294967296 is one more than a 32-bit seed can hold. In the
  // nested case the object is level 1 and the first bracket, at column 13, is level 2, so level
  // 65, the first one too deep, is at column 76.
  const Case cases[] = {
      {R"({"primary": {"initDelaySeconds": 1e308}})",
       "ads settings test: primary.initDelaySeconds: expected a number 0..60, got 1e+308; using 1"},
      {R"({"seed": 4294967296})", "seed: expected a whole number 0..4294967295, got 4294967296; using 1"},
      {R"({"primary": {"initDelaySeconds": 1e400}})",
       "a number at line 1, column 34 is too large for a double"},
      {R"({"default": )" + std::string(200000, '[') + std::string(200000, ']') + "}",
       "nested deeper than 64 levels at line 1, column 76"},
  };
  for (const Case& c : cases) {
    // The nested document is over 400000 characters long, so only its start goes into the trace.
    SCOPED_TRACE(c.json.substr(0, 60));
    LogCapture log;
    const AdSimDef def = ParseAdSimDef(c.json, "test");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(def.primary.initDelaySeconds, NetworkDef{}.initDelaySeconds);
    EXPECT_EQ(def.seed, 1u);
  }
}

TEST(AdSimDef, FilesOnDisk) {
  // Each block has its own LogCapture, so the warnings of one file are not counted for the next.
  testsupport::TempFolder dir("ads");
  {
    LogCapture log;
    ExpectDefaults(LoadAdSimDef(dir.Path() / "ads-sim.json"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a missing file is the normal case";
  }
  {
    LogCapture log;
    const auto path = dir.Write("broken.json", "{ \"primary\": { ");
    ExpectDefaults(LoadAdSimDef(path));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, path.string()), 1);
  }
  {
    LogCapture log;
    // The path is the folder itself: it exists, so it is not the quiet missing-file case and must
    // warn.
    ExpectDefaults(LoadAdSimDef(dir.Path()));
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a readable file"), 1);
  }
  {
    LogCapture log;
    const auto path = dir.Write("good.json", R"({"primary": {"units": {"x": {"fill": 0.25}}}})");
    EXPECT_EQ(LoadAdSimDef(path).Unit(NetworkId::Primary, "x").fillProbability, 0.25);
    EXPECT_TRUE(log.Lines().empty());
  }
}

}  // namespace
}  // namespace sdk::ads
