/*
 * Checks frame recording at three levels: the capture clock alone, the parsing of the record
 * options, and whole runs of the game binary whose saved pictures and log are read back. The whole
 * runs need xvfb-run and are skipped without it. Each writes into its own temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/client/autoplay_record.h"
#include "app/command_line.h"
#include "tests/support/rgb_image.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadText;
using testsupport::RunShell;

// The game under a virtual X server with the software OpenGL driver (leak checking off: the driver
// keeps allocations past exit, as in the window tests).
std::string UnderXvfb(const std::string& args, const fs::path& log) {
  // Both output streams go to the log file, so that a failing run can show it along with the
  // assertion.
  return std::string(testsupport::kWindowTestEnvironment) + testsupport::XvfbRun() +
         std::string(OSSUARY_BINARY) + " " + args + " >" + log.string() + " 2>&1";
}

TEST(CaptureClock, CapturesTheFirstFrameThenOneEveryPeriodOfGameTime) {
  struct Case {
    const char* what;
    double every;
    std::vector<double> frames;  // game seconds each frame advanced
    std::vector<bool> captured;
  };
  // With a period of 1.0, steps of 0.7 add up to 0.7 (no capture), 1.4 (capture, 0.4 kept) and 1.1
  // (capture). Starting again from zero would miss the last one. A step of 5.0 passes five periods
  // but yields a single capture, and the periods it skipped are not made up afterwards.
  const Case cases[] = {
      {"the first frame, then each period", 1.0, {0, 0.5, 0.5, 0.5, 0.5}, {true, false, true, false, true}},
      {"a paused game (no steps) waits", 1.0, {0, 0, 0, 0}, {true, false, false, false}},
      {"the remainder carries over, no drift", 1.0, {0, 0.7, 0.7, 0.7}, {true, false, true, true}},
      {"a long frame makes one capture, not a burst", 1.0, {0, 5.0, 0.1, 0.1}, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    client::CaptureClock clock(c.every);
    std::vector<bool> captured;
    for (double seconds : c.frames) captured.push_back(clock.Advance(seconds));
    EXPECT_EQ(captured, c.captured) << c.what;
  }
  // Four digits are a minimum width: longer numbers are written in full, not cut.
  EXPECT_EQ(client::RecordedFrameName(1), "frame-0001.png");
  EXPECT_EQ(client::RecordedFrameName(12345), "frame-12345.png");
}

TEST(CommandLine, RecordingTakesAFolderAndAPeriodAndNeedsTheWindow) {
  struct Bad {
    std::vector<std::string> args;
    std::string message;
  };
  // The period must be a number above zero and below some limit under 4000. A soak run is refused
  // with the headless message although --headless is not given.
  const Bad bad[] = {
      {{"--record"}, "--record needs a folder"},
      {{"--record", "d", "--record-every", "0"}, "--record-every needs the game seconds"},
      {{"--record", "d", "--record-every", "x"}, "--record-every needs the game seconds"},
      {{"--record", "d", "--record-every", "4000"}, "--record-every needs the game seconds"},
      {{"--record-every", "2"}, "--record-every needs --record DIR"},
      {{"--headless", "--record", "d"}, "a --headless run has no window"},
      {{"--soak", "5", "--record", "d"}, "a --headless run has no window"},
  };
  for (const Bad& c : bad) {
    ParseResult r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.options.has_value()) << c.message;
    // Looks for the text anywhere in the error, so the wording around it may change.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  ParseResult plain = ParseCommandLine({"--autoplay", "--record", "frames"});
  ASSERT_TRUE(plain.options.has_value()) << plain.error;
  EXPECT_EQ(plain.options->recordDir, "frames");
  // Without --record-every the period is 3 game seconds.
  EXPECT_EQ(plain.options->recordEverySeconds, 3.0);
  ParseResult often = ParseCommandLine({"--record", "frames", "--record-every", "0.5"});
  ASSERT_TRUE(often.options.has_value()) << often.error;
  EXPECT_EQ(often.options->recordEverySeconds, 0.5);
}

using Png = testsupport::RgbImage;

// Pixels that differ clearly between two pictures of one size.
int Differing(const Png& a, const Png& b) {
  // Reads b at a's indices, so b must be at least as large as a.
  int n = 0;
  // Each comparison adds 0 or 1. A change of 8 in all three channels sums to 24 and does not
  // count; 9, 8 and 8 make 25 and do.
  for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    n += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
             std::abs(a.rgb[i + 2] - b.rgb[i + 2]) >
         24;
  return n;
}

// Four seconds of the automated player in the window, a frame recorded every game second: the
// frames are there in order, at the window's size, upright, and the game moved between them.
TEST(AutoplayRecord, AShortWindowRunWritesFramesThatDifferFromEachOther) {
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("record");
  const fs::path frames = dir / "frames", log = dir / "client.log";
  const std::string args =
      "--arena MazeWall --autoplay --no-audio --windowed 320x180 --frames 250 --record " + frames.string() +
      " --record-every 1 --data-dir " + dir.Path().string();
  ASSERT_EQ(RunShell(UnderXvfb(args, log)), 0) << ReadText(log);
  std::vector<Png> pngs;
  // Numbering starts at 1 and the loop stops at the first gap, so a missing frame shows up as too
  // low a count below.
  for (int i = 1; fs::exists(frames / client::RecordedFrameName(i)); ++i) {
    Png png;
    ASSERT_TRUE(png.Load(frames / client::RecordedFrameName(i))) << client::RecordedFrameName(i);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 180);
    pngs.push_back(std::move(png));
  }
  // At 0, 1, 2, 3 and 4 game seconds (250 frames of a sixtieth are a little over four).
  EXPECT_EQ(pngs.size(), 5u) << ReadText(log);
  EXPECT_NE(ReadText(log).find("5 frames saved"), std::string::npos) << ReadText(log);
  // The limit is one percent of the picture, 576 of its 57600 pixels.
  for (std::size_t i = 1; i < pngs.size(); ++i)
    EXPECT_GT(Differing(pngs[i - 1], pngs[i]), 320 * 180 / 100) << "frames " << i << " and " << i + 1;
  // Upright: MazeWall's sky (the clear colour) is in the top rows, the sand floor is not.
  ASSERT_FALSE(pngs.empty());
  const Png& first = pngs.front();
  int skyTop = 0, skyBottom = 0;
  for (int x = 0; x < first.width; ++x) {
    auto sky = [&](int y) {
      // Rows are stored from the top, three bytes to a pixel: x = 2, y = 20 starts at (20 * 320 +
      // 2) * 3 = 19206.
      const unsigned char* p = &first.rgb[(std::size_t(y) * first.width + x) * 3];
      return std::abs(p[0] - 156) <= 2 && std::abs(p[1] - 199) <= 2 && std::abs(p[2] - 214) <= 2;
    };
    // Compares row 20 with row 175 across the full width; in a picture saved upside down the sky
    // would be counted at the bottom instead.
    skyTop += sky(20);
    skyBottom += sky(first.height - 5);
  }
  EXPECT_GT(skyTop, skyBottom);
}

TEST(AutoplayRecord, AFolderThatCannotBeMadeStopsTheRunBeforeItPlays) {
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("record");
  const fs::path log = dir / "client.log";
  // /dev/null is not a directory, so no folder can be made beneath it, whatever rights the test
  // runs with. The run has to end with status 1 and name the folder in its log.
  EXPECT_EQ(RunShell(UnderXvfb(
                "--frames 2 --no-audio --record /dev/null/frames --data-dir " + dir.Path().string(), log)),
            1);
  EXPECT_NE(ReadText(log).find("recording /dev/null/frames: the folder cannot be made"), std::string::npos)
      << ReadText(log);
}

}  // namespace
}  // namespace app
