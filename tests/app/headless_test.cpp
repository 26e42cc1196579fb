/*
 * Starts the game binary headless through the shell and checks what it leaves behind: the exit
 * status, the JSON report, the log and the two standard streams. A run writes into a temporary
 * folder passed as its data folder, and its report is read back only after the process has ended.
 * Two tests work inside the test process instead: one calls RunHeadless directly so that it can
 * listen to focus and pause events, and the other calls the command line parser. Exit status 0
 * means a finished run, 1 an output that could not be written and 2 a bad command line. Frame
 * counts follow from 60 frames per second of game time.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_runner.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/storage/typed_store.h"
#include "game/services/my_consts.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using testsupport::TempFolder;

// The arguments go to the shell unquoted, so a path containing a space would be split in two. Both
// output streams are discarded; tests that need the text use RunCapturing.
int RunGame(const std::string& args) {
  std::string command = std::string(OSSUARY_BINARY) + " " + args + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // An ending that is not a normal exit becomes -1, which cannot be mistaken for the statuses 0, 1
  // and 2 that the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened yields an empty string rather than an error, so a missing log shows
// up as a failed search in the caller.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Parsing throws on a missing, empty or malformed file, so callers check the exit status before
// they read the report.
nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// A run of the binary with what it wrote on each standard stream. `redirects` may add or replace
// the shell's redirections of the two streams (a later one wins).
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// The two capture files have fixed names inside the folder, so a second run in the same folder
// overwrites the first one's output. With ">/dev/full" as the extra redirection, stdout.txt is
// still created but stays empty, and so does the returned text.
Outcome RunCapturing(const TempFolder& dir, const std::string& args, const std::string& redirects = "") {
  const fs::path out = dir.Path() / "stdout.txt", err = dir.Path() / "stderr.txt";
  const std::string command =
      std::string(OSSUARY_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string() + " " + redirects;
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

// Four seconds, of which the offer screen stops play for one and a half while the player takes the
// free weapons and closes it.
TEST(Headless, AFourSecondMazeWallRunReportsTheFirstLevel) {
  TempFolder dir("app");
  fs::path report = dir.Path() / "report.json", log = dir.Path() / "run.log";
  // A fatal assertion, because without a finished run there is no report worth reading.
  ASSERT_EQ(RunGame("--headless --arena MazeWall --seed 3 --seconds 4 --data-dir " + dir.Path().string() +
                    " --log " + log.string() + " --report " + report.string()),
            0);
  nlohmann::json r = ReadJson(report);
  EXPECT_EQ(r["arena"], "MazeWall");
  EXPECT_EQ(r["level"], 1);
  // Three left of three spawned: the player stands still by default and has killed nothing.
  EXPECT_EQ(r["skeletonsLeft"], 3);
  EXPECT_EQ(r["spidersLeft"], 3);
  EXPECT_EQ(r["spawned"]["skeletons"], 3);
  EXPECT_EQ(r["spawned"]["spiders"], 3);
  EXPECT_EQ(r["spawned"]["emptyCrates"], 12);
  EXPECT_EQ(r["spawned"]["ammoCrates"], 8);
  EXPECT_EQ(r["enemiesOnDistinctCoverPoints"], true);
  EXPECT_GE(r["coverPoints"].get<int>(), 23);
  EXPECT_GE(r["cratePoints"].get<int>(), 20);
  // Four seconds at 60 frames each make 240; the time stopped by the offer screen still counts as
  // frames.
  EXPECT_EQ(r["frames"], 240);
  // This run leaves out --no-audio, which the check on playing sounds depends on.
  EXPECT_GE(r["soundsPlaying"].get<int>(), 1)
      << "the arena's background music plays from 2 s of game time on";
  // The tolerance allows for rounding, as a sixtieth of a second has no exact binary value.
  EXPECT_NEAR(r["simSeconds"].get<double>(), 4.0, 1e-3);
  EXPECT_EQ(r["offersTaken"], 2) << "the two free weapons";
  // Real elapsed time differs from run to run, so only the field's presence is checked.
  EXPECT_TRUE(r.contains("wallSeconds"));
  const std::string logText = ReadText(log);
  EXPECT_NE(logText.find("[info] headless session: arena MazeWall, seed 3"), std::string::npos) << logText;
}

// Without an arena the run starts at the loading screen; the player presses Play and the first
// arena's button on the home screen, as a person would, and the arena comes up with its offer.
TEST(Headless, WithoutAnArenaTheRunGoesFromTheLoadingScreenThroughHomeIntoMazeWall) {
  TempFolder dir("app");
  fs::path report = dir.Path() / "report.json", log = dir.Path() / "run.log";
  ASSERT_EQ(RunGame("--headless --no-audio --seconds 7 --data-dir " + dir.Path().string() + " --log " +
                    log.string() + " --report " + report.string()),
            0);
  nlohmann::json r = ReadJson(report);
  EXPECT_EQ(r["arena"], "MazeWall");
  // The size is asserted before indexing, so the three lookups below read entries the run really
  // wrote. Further screens after the offer are allowed.
  ASSERT_GE(r["screens"].size(), 3u) << r["screens"];
  EXPECT_EQ(r["screens"][0], "Loading");
  EXPECT_EQ(r["screens"][1], "Home");
  EXPECT_EQ(r["screens"][2], "Offer");
  EXPECT_EQ(r["level"], 1);
  const std::string logText = ReadText(log);
  EXPECT_NE(logText.find("headless session: from the loading screen"), std::string::npos) << logText;
  EXPECT_NE(logText.find("analytics custom event: PlayMaze"), std::string::npos) << logText;
}

// The four runs share one data folder. Reports and cached meshes carry the arena's name and so
// stay apart, while log.txt is reused by every run.
TEST(Headless, EveryArenaLoadsWithItsPointsAMeshAndEveryCoverPointReachable) {
  TempFolder dir("app");
  for (const char* arena : {"MazeWall", "Bridge", "Center", "Cemetery"}) {
    fs::path report = dir.Path() / (std::string(arena) + ".json");
    ASSERT_EQ(RunGame(std::string("--headless --no-audio --arena ") + arena + " --seconds 2 --data-dir " +
                      dir.Path().string() + " --log " + (dir.Path() / "log.txt").string() + " --report " +
                      report.string()),
              0)
        << arena;
    nlohmann::json r = ReadJson(report);
    EXPECT_EQ(r["arena"], arena);
    EXPECT_GE(r["coverPoints"].get<int>(), 23) << arena;
    EXPECT_GE(r["cratePoints"].get<int>(), 20) << arena;
    EXPECT_GE(r["playerSpawnPoints"].get<int>(), 2) << arena;
    EXPECT_GT(r["navPolygons"].get<int>(), 0) << arena;
    EXPECT_EQ(r["allCoverReachable"], true) << arena;
    // The folder starts out new, so a mesh file found here was written during this test.
    EXPECT_TRUE(fs::exists(dir.Path() / "navmesh" / (std::string(arena) + ".nav"))) << "the mesh is cached";
  }
}

// Both runs use the same data folder, so what the first leaves there, such as the cached
// navigation mesh, must not change the second one's report.
TEST(Headless, TheSameSeedGivesTheSameReport) {
  TempFolder dir("app");
  auto once = [&](const std::string& name) {
    fs::path report = dir.Path() / name;
    // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. After a failed run, ReadJson throws if there is no report.
    EXPECT_EQ(RunGame("--headless --no-audio --arena Cemetery --seed 9 --seconds 2 --data-dir " +
                      dir.Path().string() + " --report " + report.string()),
              0);
    nlohmann::json r = ReadJson(report);
    // The real running time is the one field left out of the comparison; everything else has to
    // match exactly.
    r.erase("wallSeconds");
    return r;
  };
  EXPECT_EQ(once("a.json"), once("b.json"));
}

TEST(Headless, ByDefaultTheReportAloneGoesToStandardOutputAndTheLogToStandardError) {
  TempFolder dir("app");
  const Outcome run = RunCapturing(
      dir, "--headless --no-audio --arena Bridge --seconds 0.5 --data-dir " + dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json report;
  // The parser rejects trailing text, so a single log line before or after the report on standard
  // output makes this fail.
  ASSERT_NO_THROW(report = nlohmann::json::parse(run.out)) << "standard output holds more than the report:\n"
                                                           << run.out;
  EXPECT_EQ(report["arena"], "Bridge");
  // Half a second at 60 frames per second.
  EXPECT_EQ(report["frames"], 30);
  EXPECT_NE(run.err.find("[info] headless session: arena Bridge"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[info] headless session done: 30 frames"), std::string::npos) << run.err;
}

// Covers two kinds of failure. /dev/full can be opened but refuses the data, so the error appears
// on writing; a folder or a path with a missing parent fails on opening, and the message then adds
// that nothing was run.
TEST(Headless, AnOutputThatCannotBeWrittenIsAnErrorWithStatusOne) {
  TempFolder dir("app");
  const std::string run = "--headless --no-audio --seconds 0.2 --data-dir " + dir.Path().string();
  struct Case {
    const char* label;
    std::string args;
    std::string redirects;
    std::string message;  // on standard error
  };
  // The standard output row sends the log to a file and puts ">/dev/full" after the capture
  // redirection, so the report is what meets the full device.
  const Case cases[] = {
      {"report to a full disk", run + " --report /dev/full", "",
       "ossuary: cannot write the report file '/dev/full' (No space left on device)"},
      {"log to a full disk", run + " --log /dev/full", "",
       "ossuary: cannot write the log file '/dev/full' (No space left on device)"},
      {"report on a full standard output", run + " --log " + (dir.Path() / "log.txt").string(), ">/dev/full",
       "ossuary: cannot write the report on standard output (No space left on device)"},
      {"report into a folder", run + " --report " + dir.Path().string(), "",
       "ossuary: cannot open the report file '" + dir.Path().string() +
           "' (Is a directory); nothing was run"},
      {"log into a missing folder", run + " --log " + (dir.Path() / "none" / "log.txt").string(), "",
       "ossuary: cannot open the log file '" + (dir.Path() / "none" / "log.txt").string() +
           "' (No such file or directory); nothing was run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome outcome = RunCapturing(dir, c.args, c.redirects);
    EXPECT_EQ(outcome.status, 1);
    // A substring search, because standard error may also carry the log.
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

// A spell away during a headless run reaches the platform's notifications at its frames, and through
// them the advert controller, which stores when the focus was lost.
TEST(Headless, ASpellAwayLosesFocusAndPausesThenComesBackAndTheAdvertsHearIt) {
  // Runs inside the test process, since the listeners below could not hear events raised in a
  // separate binary.
  TempFolder dir("app");
  RunOptions options;
  options.headless = true;
  options.arena = "MazeWall";
  options.seconds = 3;
  options.audio = false;
  options.dataDir = dir.Path().string();
  options.logFile = (dir.Path() / "run.log").string();
  options.reportFile = (dir.Path() / "report.json").string();
  // Clears a time left by earlier runs in this process, so that the first loss can be seen with
  // nothing stored.
  engine::SaveFileStore::DeleteKey(game::MyConsts::LoseFocusTime);

  std::vector<std::string> heard;
  const auto focus = engine::Application::focusChanged().Add([&](bool hasFocus) {
    // The store is queried at the moment of the notification, which makes the order of the
    // listeners visible in the recorded text.
    const bool stored = engine::SaveFileStore::HasDateTime(game::MyConsts::LoseFocusTime);
    heard.push_back(fmt::format("focus {} at {:.2f}, loss time stored {}", hasFocus,
                                engine::Time::realtimeSinceStartup(), stored));
  });
  const auto pause = engine::Application::pauseChanged().Add([&](bool paused) {
    heard.push_back(fmt::format("paused {} at {:.2f}", paused, engine::Time::realtimeSinceStartup()));
  });
  // The spell starts at 1.0 and lasts 0.5, so focus returns at 1.50.
  EXPECT_EQ(RunHeadless(options, AwaySpell{.fromSeconds = 1.0, .seconds = 0.5}), 0);
  // Run again with a spell that outlasts the run: it ends with the run.
  EXPECT_EQ(RunHeadless(options, AwaySpell{.fromSeconds = 2.5, .seconds = 60}), 0);
  // The events outlive this test while the listeners hold a reference to its local list, so both
  // must be removed before the test returns.
  engine::Application::focusChanged().Remove(focus);
  engine::Application::pauseChanged().Remove(pause);

  // The test's listener was added first: at the loss the controller has not stored anything yet.
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "focus false at 1.00, loss time stored false",
                       "paused true at 1.00",
                       "paused false at 1.50",
                       "focus true at 1.50, loss time stored true",
                       "focus false at 2.50, loss time stored true",
                       "paused true at 2.50",
                       "paused false at 3.00",
                       "focus true at 3.00, loss time stored true",
                   }));
  // Even the spell cut short by the end of the run leaves the process focused and unpaused for
  // whatever runs next.
  EXPECT_TRUE(engine::Application::HasFocus());
  EXPECT_FALSE(engine::Application::IsPaused());
}

TEST(Headless, ATurretRunWithTheAK47ReportsTheCombatThePlayerAndTheDraws) {
  TempFolder dir("app");
  auto run = [&](int seed) {
    fs::path report = dir.Path() / ("turret-" + std::to_string(seed) + ".json");
    EXPECT_EQ(RunGame("--headless --no-audio --arena MazeWall --player turret --weapon AK47 --seed " +
                      std::to_string(seed) + " --seconds 3 --data-dir " + dir.Path().string() + " --report " +
                      report.string()),
              0);
    return ReadJson(report);
  };
  const nlohmann::json r = run(3);
  for (const char* field : {"kills", "headshots", "shotsFired", "hits", "cratesBroken", "ammoGranted"}) {
    // The report is const here, and looking up a missing key in a const nlohmann object is
    // undefined, so presence is asserted first.
    ASSERT_TRUE(r.contains(field)) << field;
    EXPECT_GE(r[field].get<int>(), 0) << field;
  }
  // A shot counts at most one hit, and headshots are a subset of kills; exact totals are left
  // open.
  EXPECT_LE(r["hits"].get<int>(), r["shotsFired"].get<int>());
  EXPECT_LE(r["headshots"].get<int>(), r["kills"].get<int>());
  EXPECT_EQ(r["playerHealth"], 100.0);
  EXPECT_EQ(r["playerDead"], false);
  const int spawn = r["playerSpawn"]["index"].get<int>();
  EXPECT_GE(spawn, 0);
  EXPECT_LT(spawn, r["playerSpawnPoints"].get<int>());
  EXPECT_EQ(r["playerSpawn"]["position"].size(), 3u);
  EXPECT_EQ(r["coverPointsDrawn"].size(), 6u) << "three skeletons and three spiders took a point each";
  // The values are indices into the arena's cover points, so with 23 points the largest valid one
  // is 22.
  for (const auto& index : r["coverPointsDrawn"]) EXPECT_LT(index.get<int>(), r["coverPoints"].get<int>());
  EXPECT_EQ(r["level"], 1) << "the fields that were there stay";
  EXPECT_EQ(r["frames"], 180);

  // Another seed draws other points.
  const nlohmann::json other = run(4);
  // One of the two draws may coincide between seeds, so a difference in either is enough.
  EXPECT_TRUE(other["coverPointsDrawn"] != r["coverPointsDrawn"] || other["playerSpawn"] != r["playerSpawn"]);
}

TEST(CommandLine, BadInputIsAClearErrorAndTheProgramExitsWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The shorter message expected by other rows is the beginning of this one, so those rows accept
  // either wording, while rows using this text insist on the limit being named.
  const std::string tooLong = "--seconds needs a positive number of at most 86400 (a day of game time)";
  // Names are case-sensitive, as "ak47" and "Turret" show, and a number must use up its whole
  // argument, so "3s" is refused.
  const Case cases[] = {
      {{"--arena", "Swamp"}, "unknown arena 'Swamp'"},
      {{"--arena"}, "--arena needs a name"},
      {{"--seed", "-4"}, "--seed needs a whole number"},
      {{"--seconds", "0"}, "--seconds needs a positive number"},
      {{"--seconds", "-3"}, "--seconds needs a positive number"},
      {{"--seconds", "nan"}, "--seconds needs a positive number"},
      {{"--seconds", "inf"}, tooLong},
      {{"--seconds", "1e18"}, tooLong},
      {{"--seconds", "86400.5"}, tooLong},
      {{"--seconds", "3s"}, "--seconds needs a positive number"},
      {{"--fly"}, "unknown flag '--fly'"},
      {{"--player", "sniper"}, "--player needs static, turret or autoplay"},
      {{"--player"}, "--player needs static, turret or autoplay"},
      {{"--player", "Turret", "--weapon", "AK47"}, "--player needs static, turret or autoplay"},
      {{"--weapon", "ak47"}, "--weapon needs one of Deagle, AK47, M4A1, MAC10, P90, AUG, M95"},
      {{"--weapon"}, "--weapon needs one of"},
      {{"--player", "turret"}, "--player turret fires a gun: name it with --weapon"},
      {{"--channel", "Steam"}, "--channel needs GooglePlay, CNiOS"},
      {{"--channel"}, "--channel needs GooglePlay, CNiOS"},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.options.has_value());
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  // The same kinds of error through the real binary, to check that a parse failure becomes exit
  // status 2.
  EXPECT_EQ(RunGame("--headless --arena Swamp"), 2);
  EXPECT_EQ(RunGame("--headless --fly"), 2);
  EXPECT_EQ(RunGame("--headless --seconds 1e18"), 2);
  EXPECT_EQ(RunGame("--headless --player turret"), 2);
  EXPECT_EQ(RunGame("--headless --weapon Glock"), 2);

  ParseResult ok = ParseCommandLine({"--headless", "--arena", "Bridge", "--seed", "12", "--seconds", "2.5"});
  ASSERT_TRUE(ok.options.has_value());
  EXPECT_EQ(ok.options->arena, "Bridge");
  EXPECT_EQ(ok.options->seed, 12u);
  EXPECT_DOUBLE_EQ(ok.options->seconds, 2.5);
  EXPECT_EQ(ok.options->player, game::PlayerMode::Static) << "the default player stands";
  EXPECT_TRUE(ok.options->weapon.empty());
  EXPECT_EQ(ok.options->channel, game::Channel::GooglePlay);
  ParseResult china = ParseCommandLine({"--channel", "TapTap"});
  ASSERT_TRUE(china.options.has_value()) << china.error;
  EXPECT_EQ(china.options->channel, game::Channel::TapTap);
  struct Armed {
    std::vector<std::string> args;
    game::PlayerMode player;
    std::string weapon;
  };
  // The second row names the weapon before the player mode: the rule that a turret needs a weapon
  // must hold for the complete command line, whatever the order of the flags.
  const Armed armed[] = {
      {{"--player", "turret", "--weapon", "AK47"}, game::PlayerMode::Turret, "AK47"},
      {{"--weapon", "M95", "--player", "turret"}, game::PlayerMode::Turret, "M95"},
      {{"--player", "static"}, game::PlayerMode::Static, ""},
      {{"--player", "static", "--weapon", "Deagle"}, game::PlayerMode::Static, "Deagle"},
  };
  for (const Armed& a : armed) {
    ParseResult r = ParseCommandLine(a.args);
    ASSERT_TRUE(r.options.has_value()) << r.error;
    EXPECT_EQ(r.options->player, a.player);
    EXPECT_EQ(r.options->weapon, a.weapon);
  }
  // The limit itself is accepted; 86400.5 above is refused.
  ParseResult longest = ParseCommandLine({"--seconds", "86400"});
  ASSERT_TRUE(longest.options.has_value()) << longest.error;
  EXPECT_DOUBLE_EQ(longest.options->seconds, 86400.0);
}

}  // namespace
}  // namespace app
