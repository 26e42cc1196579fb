/*
 * Checks the line writer that stores text in a file, rotates it at a size cap and drops lines it
 * cannot keep. Lines are queued by Append and reach the disk by Flush or the destructor, so the
 * tests read the files only after one of these. Limits are set tiny to make rotation and overflow
 * happen within a few lines.
 */
#include "sdk/analytics/json_lines_file.h"

#include "engine/core/log.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk::analytics {
namespace {

using sdk::testing::ReadLines;
using sdk::testing::TempFolder;

// Every line of the rotated copies, oldest first, then the current file.
std::vector<std::string> AllLines(const std::filesystem::path& file, int kept) {
  std::vector<std::string> all;
  // Counts down because index 1 is the copy rotated last and the highest index is the oldest. A
  // copy that does not exist reads as no lines.
  for (int index = kept; index >= 1; --index) {
    for (auto& line : ReadLines(JsonLinesFile::RotatedName(file, index))) all.push_back(line);
  }
  for (auto& line : ReadLines(file)) all.push_back(line);
  return all;
}

std::string Numbered(int i) {
  // Starting at 100 keeps the number at three digits, so the lines are equally long and the
  // rotation points can be calculated.
  return "{\"n\":" + std::to_string(100 + i) + "}";  // 9 bytes, 10 with its newline
}

TEST(JsonLinesFile, RotatesAtTheCapAndKeepsTheNewestCopies) {
  TempFolder temp;
  auto file = temp / "logs/events.jsonl";
  {
    JsonLinesFile lines({.file = file, .maxFileBytes = 35, .keptFiles = 2});
    // A fourth line would bring a file to 40 bytes, over the cap of 35, so it goes into a new
    // file.
    for (int i = 0; i < 20; ++i) lines.Append(Numbered(i));
  }  // the destructor writes everything

  // 3 lines (30 bytes) per file; 20 lines fill six files and start a seventh, of which three remain.
  std::vector<std::string> expected;
  for (int i = 12; i < 20; ++i) expected.push_back(Numbered(i));
  EXPECT_EQ(AllLines(file, 2), expected);
  EXPECT_EQ(ReadLines(file).size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(JsonLinesFile::RotatedName(file, 3)));
  for (int index = 1; index <= 2; ++index) {
    EXPECT_LE(std::filesystem::file_size(JsonLinesFile::RotatedName(file, index)), 35u);
  }
}

TEST(JsonLinesFile, ANewRunAppendsAndRotatesAFileLeftFull) {
  TempFolder temp;
  auto file = temp / "events.jsonl";
  {
    JsonLinesFile first({.file = file, .maxFileBytes = 1000});
    first.Append("{\"run\":1}");
  }
  {
    JsonLinesFile second({.file = file, .maxFileBytes = 1000});
    second.Append("{\"run\":2}");
  }
  EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"{\"run\":1}", "{\"run\":2}"}));

  sdk::testing::WriteText(file, std::string(20, 'x') + "\n");
  {
    // The file already holds 21 bytes, over the cap of 20. The size found on disk counts, so the
    // old content is rotated away before the first new line is written.
    JsonLinesFile third({.file = file, .maxFileBytes = 20});
    third.Append("{\"run\":3}");
  }
  EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"{\"run\":3}"}));
  EXPECT_EQ(ReadLines(JsonLinesFile::RotatedName(file, 1)), (std::vector<std::string>{std::string(20, 'x')}));
}

TEST(JsonLinesFile, AnUnwritableFileIsLoggedOnceAndItsLinesDropped) {
  TempFolder temp;
  // A plain file stands where the folder would have to be, so the log file cannot be opened below
  // it.
  sdk::testing::WriteText(temp / "not-a-folder", "x");
  engine::LogCapture log;
  JsonLinesFile lines({.file = temp / "not-a-folder/events.jsonl"});
  for (int i = 0; i < 5; ++i) lines.Append(Numbered(i));
  // Must return although nothing can be written; afterwards the count of dropped lines is final.
  lines.Flush();
  EXPECT_EQ(lines.Dropped(), 5u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "events.jsonl: cannot be opened"), 1);
}

TEST(JsonLinesFile, AFullQueueDropsNewLinesInsteadOfGrowing) {
  TempFolder temp;
  engine::LogCapture log;
  // A queue cap smaller than one line: nothing is ever accepted.
  JsonLinesFile lines({.file = temp / "events.jsonl", .maxQueuedBytes = 4});
  lines.Append(Numbered(1));
  lines.Append(Numbered(2));
  lines.Flush();
  EXPECT_EQ(lines.Dropped(), 2u);
  // Two lines are dropped but one warning is logged, so a full queue does not flood the log.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "wait for the disk"), 1);
}

}  // namespace
}  // namespace sdk::analytics
