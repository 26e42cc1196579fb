/*
 * Checks the --shot option at two levels: first the parser alone, on argument lists, then the
 * built game run through a shell in a virtual display. The second test judges a run by its exit
 * status, the PNG it saves and its captured log, and it is skipped where xvfb-run is not
 * installed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/rgb_image.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadText;
using testsupport::RunShell;

TEST(ShotCommandLine, AShotNeedsItsFileAndPlaysItsOwnWayThere) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // a part of the message; empty: accepted
  };
  // Only the first row is accepted. An unknown shot such as lobby has to be answered with a
  // message that names a real one, and options that would steer the run differently are refused by
  // name.
  const Case cases[] = {
      {{"--shot", "home", "--screenshot", "home.png"}, ""},
      {{"--shot", "home"}, "--screenshot"},
      {{"--shot", "lobby", "--screenshot", "x.png"}, "level1-Bridge"},
      {{"--shot", "home", "--screenshot", "x.png", "--arena", "Center"}, "--arena"},
      {{"--shot", "fight", "--screenshot", "x.png", "--frames", "10"}, "--frames"},
      {{"--shot", "fight", "--screenshot", "x.png", "--weapon", "AK47"}, "--weapon"},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = ParseCommandLine(c.args);
    if (std::string(c.error).empty()) {
      // This must be an assertion that stops the test, because the next lines dereference the
      // options.
      ASSERT_TRUE(parsed.options) << parsed.error;
      EXPECT_EQ(parsed.options->shot, c.args[1]);
      EXPECT_EQ(parsed.options->frames, 0) << "the shot decides when to save, not a frame count";
      continue;
    }
    EXPECT_FALSE(parsed.options) << c.args[1];
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

// Two quick shots of the set, each played from the start in a virtual display: the home screen
// and the first level of an arena with an enemy in the middle of the view.
TEST(ShotScript, QuickShotsSaveAFullWindowWithAPicture) {
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("shots");
  for (const char* name : {"home", "level1-Bridge"}) {
    // Both shots share one log path, and the redirection truncates it, so the log holds the
    // current run only. The data folder is named after the shot, so the second game does not start
    // from what the first one stored.
    const fs::path shot = dir.Path() / (std::string(name) + ".png"), log = dir.Path() / "shot.log",
                   data = dir.Path() / name;
    // The order of the redirections matters: 2>&1 comes after the log file, so errors land in the
    // log that the failure messages print.
    const std::string command = std::string(testsupport::kWindowTestEnvironment) + testsupport::XvfbRun() +
                                std::string(OSSUARY_BINARY) + " --shot " + name +
                                " --no-audio --screenshot " + shot.string() + " --data-dir " + data.string() +
                                " >" + log.string() + " 2>&1";
    ASSERT_EQ(RunShell(command), 0) << name << "\n" << ReadText(log);
    testsupport::RgbImage picture;
    ASSERT_TRUE(picture.Load(shot)) << "no readable PNG for " << name << "\n" << ReadText(log);
    EXPECT_EQ(picture.width, 1280) << name;
    EXPECT_EQ(picture.height, 720) << name;
    EXPECT_GT(picture.DistinctColours(), 200u)
        << name << ": a lit scene under the interface, not a flat or black window";
    // The picture alone does not say which shot made it; the log line, for example "shot home:
    // frame", ties it to the requested one.
    EXPECT_NE(ReadText(log).find(std::string("shot ") + name + ": frame"), std::string::npos)
        << ReadText(log);
  }
}

}  // namespace
}  // namespace app
