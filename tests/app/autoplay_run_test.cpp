#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/settings.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

int RunGame(const std::string& args) {
  const std::string command = std::string(OSSUARY_BINARY) + " " + args;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether `wanted` appears in `shown` in that order, other screens between them allowed.
bool ShownInOrder(const std::vector<std::string>& shown, const std::vector<std::string>& wanted) {
  auto at = shown.begin();
  for (const std::string& screen : wanted) {
    at = std::find(at, shown.end(), screen);
    if (at == shown.end()) return false;
    ++at;
  }
  return true;
}

// One arena with a fixed seed, played by the automated player from the offer screen to level 3: the
// screens come in the order a person sees them, the arena's figures agree with the run's tally, and
// the lifetime totals in the settings store count what happened.
TEST(AutoplayRun, OneArenaToLevelThreeShowsItsScreensAndStoresItsTotals) {
  testsupport::TempFolder dir;
  const fs::path report = dir.Path() / "report.json";
  const fs::path data = dir.Path() / "data";
  const int status =
      RunGame("--headless --autoplay --arena Center --seed 1 --seconds 240 --no-audio --data-dir " +
              data.string() + " --report " + report.string() + " --log " + (dir.Path() / "log.txt").string());
  ASSERT_EQ(status, 0);
  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in);

  ASSERT_EQ(r["arenas"].size(), 1u);
  const nlohmann::json& arena = r["arenas"][0];
  EXPECT_EQ(arena["arena"], "Center");
  EXPECT_GE(arena["levelsPassed"].get<int>(), 2);
  EXPECT_GE(r["level"].get<int>(), 3);
  const auto screens = r["screens"].get<std::vector<std::string>>();
  EXPECT_TRUE(ShownInOrder(screens, {"Offer", "HUD", "PassLevel", "HUD", "PassLevel", "HUD"}));
  EXPECT_TRUE(r["watchdog"].is_null());

  // The arena's figures are the run's tally.
  EXPECT_EQ(arena["kills"], r["kills"]);
  EXPECT_EQ(arena["headshots"], r["headshots"]);
  EXPECT_EQ(arena["shotsFired"], r["shotsFired"]);
  EXPECT_EQ(arena["deaths"], r["playerDeaths"]);
  EXPECT_EQ(arena["continues"], r["continues"]);
  EXPECT_GT(arena["kills"].get<int>(), 0);
  const double accuracy = arena["accuracy"].get<double>();
  EXPECT_GT(accuracy, 0.0);
  EXPECT_LE(accuracy, 1.0);
  EXPECT_DOUBLE_EQ(accuracy, r["hits"].get<double>() / r["shotsFired"].get<double>());

  // The frame figures are there and make sense.
  const nlohmann::json& frames = r["frameFigures"];
  EXPECT_GT(frames["medianMs"].get<double>(), 0.0);
  EXPECT_GE(frames["p99Ms"].get<double>(), frames["medianMs"].get<double>());
  EXPECT_TRUE(frames["heapAllocationsPerFrame"].is_number());
  EXPECT_GT(frames["peakResidentMiB"].get<double>(), 0.0);

  // The lifetime totals in the settings store.
  engine::Settings::Open(data);
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfKillEnemies", 0) +
                engine::Settings::GetInt("TotalNumberOfKillSpider", 0),
            arena["kills"].get<int>());
  EXPECT_EQ(engine::Settings::GetInt("TotalNumberOfDie", 0), arena["deaths"].get<int>());
  EXPECT_EQ(engine::Settings::GetInt("PassLevelTime", 0), arena["levelsPassed"].get<int>());
  engine::Settings::Close();
}

// A second of each arena ends it on the first offer screen, which hides the pause button: the player
// still leaves it as a person would and reaches every arena in turn.
TEST(AutoplayRun, AnArenaWhoseTimeRunsOutOnTheOfferScreenIsLeftForTheNext) {
  testsupport::TempFolder dir;
  const fs::path report = dir.Path() / "report.json";
  const fs::path log = dir.Path() / "log.txt";
  const int status =
      RunGame("--headless --autoplay --seed 1 --seconds 1 --no-audio --data-dir " +
              (dir.Path() / "data").string() + " --report " + report.string() + " --log " + log.string());
  std::ifstream logText(log);
  const std::string logged{std::istreambuf_iterator<char>(logText), std::istreambuf_iterator<char>()};
  ASSERT_EQ(status, 0) << logged;
  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in);
  ASSERT_EQ(r["arenas"].size(), 4u) << logged;
  const char* arenas[] = {"MazeWall", "Bridge", "Center", "Cemetery"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r["arenas"][i]["arena"], arenas[i]);
    EXPECT_EQ(r["arenas"][i]["end"], "timeUp") << arenas[i];
  }
}

}  // namespace
