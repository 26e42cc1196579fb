/*
 * Drives OutputFile against a real temporary file and against /dev/full to pin down when a write
 * error has to surface. The first test reads the file back, so its claims about Write and Close
 * are checked against the bytes on disk. The second depends on buffering, which can delay a
 * failure until Close.
 */
#include "app/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(OutputFile, WritesWhatItIsGivenAndCloseTellsTheTruth) {
  const testsupport::TempFolder folder("output");
  const fs::path path = folder / "out.txt";
  OutputFile file = OutputFile::Open(path.string(), "report file");
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_TRUE(file.Write("one\n"));
  EXPECT_TRUE(file.Write("two\n"));
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(file.Close()) << "closing again changes nothing";
  EXPECT_FALSE(file.Write("three\n"));
  EXPECT_NE(file.error().find("it is already closed"), std::string::npos) << file.error();
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\ntwo\n");
}

TEST(OutputFile, AFullDiskFailsAtTheLatestOnCloseAndStopsLaterWrites) {
  // On Linux this device opens normally and refuses the bytes with ENOSPC, so ok() still holds
  // here.
  OutputFile file = OutputFile::Open("/dev/full", "log file");
  ASSERT_TRUE(file.ok()) << file.error();
  file.Write("a line small enough to sit in the buffer\n");  // may succeed: the buffer takes it
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.error(), "cannot write the log file '/dev/full' (No space left on device)");
  EXPECT_FALSE(file.Write("more"));
}

}  // namespace
}  // namespace app
