/*
 * Runs the built game as a separate process and judges it from outside, by its exit code, its log
 * and the files it leaves; the last test calls the command line parser directly. Window runs need
 * xvfb-run and are skipped without it. Each of those tests makes a temporary folder that serves as
 * data directory and holds the log and any pictures, builds a shell line with UnderXvfb, and
 * checks the exit code before it trusts a picture.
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

using testsupport::TempFolder;

using testsupport::ReadText;
using testsupport::RunShell;

// Counts pixels whose three channels all lie within the tolerance, ends included. The bytes are
// promoted to int before subtracting, so a darker pixel gives a negative difference and not a
// wrapped one.
struct Png : testsupport::RgbImage {
  int Count(unsigned char r, unsigned char g, unsigned char b, int tolerance) const {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      n += std::abs(rgb[i] - r) <= tolerance && std::abs(rgb[i + 1] - g) <= tolerance &&
           std::abs(rgb[i + 2] - b) <= tolerance;
    return n;
  }
};

// The game under a virtual X server with the software OpenGL driver. The driver and the desktop bus
// keep a few allocations past exit, and the driver is unloaded before the leak check runs, so its
// reports name no library and cannot be suppressed by name: leak checking is off for this process.
std::string UnderXvfb(const std::string& args, const fs::path& log) {
  // The shell splits args, so one string can carry several flags. The redirection empties the log
  // first, so it holds the output of the latest run alone, and standard error joins it.
  return std::string(testsupport::kWindowTestEnvironment) + testsupport::XvfbRun() +
         std::string(OSSUARY_BINARY) + " " + args + " >" + log.string() + " 2>&1";
}

TEST(ClientWindow, AScreenshotShowsTheArenaUnderItsSkyAtTheWindowSize) {
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  struct Case {
    const char* args;
    int width, height;
  };
  // The first case names no size and so checks the default window; the second must be followed
  // exactly.
  const Case cases[] = {
      {"--arena MazeWall --frames 30", 1280, 720},
      {"--arena MazeWall --windowed 640x360 --frames 3", 640, 360},
  };
  TempFolder dir("client");
  for (const Case& c : cases) {
    fs::path shot = dir.Path() / "shot.png", log = dir.Path() / "client.log";
    // Both cases use one file name, so without this a second run that saved nothing could pass
    // with the first run's picture.
    fs::remove(shot);
    std::string args =
        std::string(c.args) + " --screenshot " + shot.string() + " --data-dir " + dir.Path().string();
    ASSERT_EQ(RunShell(UnderXvfb(args, log)), 0) << c.args << "\n" << ReadText(log);
    Png png;
    ASSERT_TRUE(png.Load(shot)) << "no readable PNG from " << c.args << "\n" << ReadText(log);
    EXPECT_EQ(png.width, c.width) << c.args;
    EXPECT_EQ(png.height, c.height) << c.args;
    // The sky check that follows uses the colour in bytes: 0.612 * 255 is about 156, 0.78 * 255
    // about 199 and 0.839 * 255 about 214. It asks for a fiftieth of the window, 18432 pixels at
    // 1280x720.
    EXPECT_GT(png.DistinctColours(), 50u) << "lit, fogged blocks and the interface, not one flat colour";
    // MazeWall's sky (0.612, 0.78, 0.839) is the clear colour, so some of the window shows it exactly.
    EXPECT_GT(png.Count(156, 199, 214, 2), png.width * png.height / 50) << "the arena's sky is visible";
    EXPECT_NE(ReadText(log).find("client session: arena MazeWall"), std::string::npos) << ReadText(log);
  }
}

// A player who starts armed (--weapon) sees the gun: the same frame with and without it differs in
// the lower right, where the first-person gun rests, and hardly anywhere else.
TEST(ClientWindow, StartingArmedDrawsTheGunInTheLowerRight) {
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  TempFolder dir("client");
  Png shots[2];
  const char* weapons[2] = {"", " --weapon AK47"};
  // The two runs differ only in the weapon flag, so what changes in the picture comes from being
  // armed.
  for (int i = 0; i < 2; ++i) {
    const fs::path shot = dir.Path() / ("shot" + std::to_string(i) + ".png"), log = dir.Path() / "client.log";
    const std::string args = std::string("--arena MazeWall --no-audio --frames 30") + weapons[i] +
                             " --screenshot " + shot.string() + " --data-dir " + dir.Path().string();
    ASSERT_EQ(RunShell(UnderXvfb(args, log)), 0) << args << "\n" << ReadText(log);
    ASSERT_TRUE(shots[i].Load(shot)) << ReadText(log);
  }
  // Equal sizes are required before the loop, which uses one index for both pictures.
  ASSERT_EQ(shots[0].rgb.size(), shots[1].rgb.size());
  int lowerRight = 0, elsewhere = 0;
  for (int y = 0; y < shots[0].height; ++y) {
    for (int x = 0; x < shots[0].width; ++x) {
      const std::size_t i = (std::size_t(y) * shots[0].width + x) * 3;
      // The three channel differences are added and must exceed 24, an average of 8 per channel,
      // so slight shifts in shading do not count as a change.
      const bool differs = std::abs(shots[0].rgb[i] - shots[1].rgb[i]) +
                               std::abs(shots[0].rgb[i + 1] - shots[1].rgb[i + 1]) +
                               std::abs(shots[0].rgb[i + 2] - shots[1].rgb[i + 2]) >
                           24;
      if (!differs) continue;
      (x >= shots[0].width / 2 && y >= shots[0].height / 2 ? lowerRight : elsewhere)++;
    }
  }
  // One hundredth of the whole frame is 9216 pixels at 1280x720.
  EXPECT_GT(lowerRight, shots[0].width * shots[0].height / 100) << "the gun is drawn";
  EXPECT_GT(lowerRight, 3 * elsewhere) << "mostly in the lower right (the HUD boxes change too)";
}

// --level skips to a later level of the arena once its controller has run a step: the fight of that
// level starts (no offer screen in between) and the run ends as any scripted one.
TEST(ClientWindow, ALevelFlagStartsTheArenaAtThatLevel) {
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  TempFolder dir("client");
  const fs::path log = dir.Path() / "client.log";
  // Level 12 is the highest the parser accepts. A small window and five frames keep the run short,
  // yet leave time for the controller's first step, after which the level is set.
  const std::string args =
      "--arena Center --no-audio --frames 5 --windowed 320x180 --level 12 --weapon AK47 "
      "--player turret --data-dir " +
      dir.Path().string();
  ASSERT_EQ(RunShell(UnderXvfb(args, log)), 0) << ReadText(log);
  EXPECT_NE(ReadText(log).find("client: the arena starts at level 12"), std::string::npos) << ReadText(log);
}

TEST(ClientWindow, AScreenshotThatCannotBeWrittenFailsTheRun) {
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  TempFolder dir("client");
  const fs::path log = dir.Path() / "client.log";
  // On Linux /dev/full can be opened, but writing to it fails for lack of space. The run thus gets
  // past opening the file and must still notice the failed write.
  EXPECT_EQ(RunShell(UnderXvfb("--frames 2 --screenshot /dev/full --data-dir " + dir.Path().string(), log)),
            1);
  EXPECT_NE(ReadText(log).find("screenshot /dev/full: cannot write the screenshot '/dev/full' (No space left "
                               "on device); no complete screenshot saved"),
            std::string::npos)
      << ReadText(log);
}

TEST(ClientWindow, WithoutADisplayARunPlaysHeadlessButAScreenshotIsRefused) {
  TempFolder dir("client");
  fs::path report = dir.Path() / "report.json", out = dir.Path() / "out.txt";
  // Both variables are removed, so the result is the same on a desktop as on a machine without a
  // screen, and xvfb-run is not needed here.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSSUARY_BINARY);
  EXPECT_EQ(RunShell(noDisplay + " --seconds 1 --data-dir " + dir.Path().string() + " --report " +
                     report.string() + " >" + out.string() + " 2>&1"),
            0);
  EXPECT_NE(ReadText(out).find("no display found"), std::string::npos) << ReadText(out);
  EXPECT_TRUE(fs::exists(report)) << "the headless session ran instead";

  // The same missing display is an error this time: a headless session could not produce the
  // picture asked for, so falling back would hide the failure.
  EXPECT_EQ(RunShell(noDisplay + " --screenshot " + (dir.Path() / "x.png").string() + " --data-dir " +
                     dir.Path().string() + " >" + out.string() + " 2>&1"),
            1);
  EXPECT_NE(ReadText(out).find("--screenshot and --frames need the window"), std::string::npos)
      << ReadText(out);
  EXPECT_FALSE(fs::exists(dir.Path() / "x.png"));
}

TEST(CommandLine, ClientFlagsAreCheckedAsStrictlyAsTheRest) {
  struct Bad {
    std::vector<std::string> args;
    std::string message;
  };
  // The pairs with --headless come in both orders, so the conflict has to be judged after all
  // flags are read. Levels 0 and 13 sit just outside the range on either side.
  const Bad bad[] = {
      {{"--windowed", "800"}, "--windowed needs a size"},
      {{"--windowed", "10x10"}, "--windowed needs a size from 64x64"},
      {{"--windowed", "800x-600"}, "--windowed needs a size"},
      {{"--windowed"}, "--windowed needs a size"},
      {{"--frames", "0"}, "--frames needs a whole number from 1"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--screenshot"}, "--screenshot needs a file name"},
      {{"--headless", "--screenshot", "a.png"}, "drive the windowed client"},
      {{"--frames", "5", "--headless"}, "drive the windowed client"},
      {{"--arena", "Center", "--level", "13"}, "--level needs a level from 1 to 12"},
      {{"--arena", "Center", "--level", "0"}, "--level needs a level from 1 to 12"},
      {{"--level", "12"}, "it needs --arena and no --headless"},
      {{"--arena", "Center", "--level", "12", "--headless"}, "it needs --arena and no --headless"},
  };
  for (const Bad& c : bad) {
    ParseResult r = ParseCommandLine(c.args);
    // A refused line must give no options at all, so a caller cannot go on with half of them.
    EXPECT_FALSE(r.options.has_value()) << c.message;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  ParseResult sized = ParseCommandLine({"--windowed", "1920x1080", "--screenshot", "a.png"});
  ASSERT_TRUE(sized.options.has_value()) << sized.error;
  EXPECT_EQ(sized.options->windowWidth, 1920);
  EXPECT_EQ(sized.options->windowHeight, 1080);
  EXPECT_EQ(sized.options->frames, 60) << "a screenshot without --frames waits a second of game time";
  ParseResult plain = ParseCommandLine({});
  ASSERT_TRUE(plain.options.has_value());
  EXPECT_EQ(plain.options->windowWidth, 1280);
  EXPECT_EQ(plain.options->windowHeight, 720);
  EXPECT_EQ(plain.options->frames, 0) << "played until the window closes";
  // The upper end of the range is itself allowed, beside 13 being refused above.
  ParseResult level = ParseCommandLine({"--arena", "Center", "--level", "12"});
  ASSERT_TRUE(level.options.has_value()) << level.error;
  EXPECT_EQ(level.options->level, 12);
}

}  // namespace
}  // namespace app
