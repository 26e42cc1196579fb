/*
 * Runs the game's sound options as a user would, through a shell, and judges exit status, printed
 * text and written file; the last test calls the parser directly. RunGame is the shared path: it
 * starts the binary, gathers its output and only then collects the status.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

struct ToolRun {
  // Stays -1 when the shell could not be started, and is set to -1 when it did not exit normally,
  // so it never passes for a real exit code.
  int status = -1;
  std::string out;
};

// Standard output, with the errors too unless `errors` is false.
ToolRun RunGame(const std::string& args, bool errors = true) {
  ToolRun run;
  // The arguments reach the shell unquoted, so a caller can put a redirection of its own in them,
  // as the check with /dev/full does.
  const std::string command = std::string(OSSUARY_BINARY) + " " + args + (errors ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // Reads to the end of the output before pclose, so text longer than the buffer is gathered in
  // full.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(SoundTools, RenderSoundWritesAnAudibleWav) {
  const TempFolder dir("sound-tools");
  const fs::path file = dir / "coin.wav";
  const ToolRun run = RunGame("--render-sound coin " + file.string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("wrote 'coin'"), std::string::npos) << run.out;
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The test takes the first 44 bytes as the header and wants more than 2000 bytes after it, that
  // is over 1000 samples of 16 bits.
  ASSERT_GT(bytes.size(), 44u + 2000u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  int peak = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    // Samples are little-endian: bytes 34 12 give 0x1234, or 4660. Going through uint8_t first
    // keeps a byte of 0x80 or more from being sign-extended over the other half.
    const int sample = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(sample));
  }
  EXPECT_GT(peak, 8000);
  // A peak of 32767 would mean the sound reaches full scale, where clipping starts.
  EXPECT_LT(peak, 32767);
}

TEST(SoundTools, BadRequestsSayWhatIsWrongAndWriteNothing) {
  const TempFolder dir("sound-tools");
  const fs::path file = dir / "none.wav";
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  // Status 2 is for a command line that is incomplete, status 1 for a well-formed request that
  // could not be carried out.
  const Case cases[] = {
      {"--render-sound nonsense " + file.string(), 1, "no sound named 'nonsense' (--list-sounds lists them)"},
      {"--render-sound _click " + file.string(), 1, "no sound named '_click'"},
      {"--render-sound coin", 2, "--render-sound needs a sound name and a file"},
      {"--render-sound button /dev/full", 1,
       "cannot write the sound file '/dev/full' (No space left on device); no complete sound written"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunGame(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << ": " << run.out;
    EXPECT_FALSE(fs::exists(file)) << c.args;
  }
}

TEST(SoundTools, ListSoundsNamesEverySoundWithItsLength) {
  // Errors are left out because every line received is parsed as a name, a length and a unit.
  const ToolRun run = RunGame("--list-sounds", false);
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream lines(run.out);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, unit;
    double seconds = 0;
    ASSERT_TRUE(fields >> name >> seconds >> unit) << line;
    EXPECT_EQ(unit, "s") << line;
    EXPECT_GT(seconds, 0.0) << line;
    names.push_back(name);
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* expected : {"button", "home_music", "arena_bg_4", "m95_bulletdrop", "shot_ak47"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  // Names with a leading underscore are kept out of the list, in line with --render-sound refusing
  // _click. Indexing n[0] is fine because the extraction above yields no empty name.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '_'; }), 0);
  EXPECT_EQ(RunGame("--list-sounds >/dev/full", false).status, 1) << "a list nobody received is a failure";
}

TEST(SoundTools, FlagsParse) {
  const ParseResult list = ParseCommandLine({"--list-sounds"});
  ASSERT_TRUE(list.options);
  EXPECT_TRUE(list.options->listSounds);
  const ParseResult render = ParseCommandLine({"--render-sound", "zoom", "z.wav"});
  ASSERT_TRUE(render.options);
  EXPECT_EQ(render.options->renderSound, "zoom");
  EXPECT_EQ(render.options->renderSoundFile, "z.wav");
  EXPECT_FALSE(ParseCommandLine({"--render-sound", "zoom"}).options);
}

}  // namespace
}  // namespace app
