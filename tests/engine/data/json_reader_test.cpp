/*
 * Checks three layers of JSON input: parsing text under size and depth limits, taking numbers only
 * when they fit a range, and reading files with a status that tells failures apart. Several tests
 * run a table of cases in one loop, and SCOPED_TRACE names the case that failed. Error messages
 * are compared by a part of their text, so the place and the reason are fixed while the wording
 * around them may change. The file tests work in a temporary folder that is made before and
 * removed after each of them.
 */
#include "engine/data/json_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <string>

namespace engine::data {
namespace {

using nlohmann::json;

// Gives valid JSON of exactly that depth, for example "[[[]]]" for 3, so that depth is the one
// possible reason to refuse it. The depth must not be negative, as the cast would turn it into a
// huge length.
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(ParseJson, RefusesWithThePlaceAndTheReason) {
  struct Case {
    const char* name;
    std::string text;
    JsonLimits limits;
    std::string error;  // a part of the message
  };
  // Lines and columns count from 1. In the first case the second line has two spaces, the quoted
  // x, a colon and a space before the number, which puts it at column 8. With 65 brackets it is
  // the 65th that breaks the cap of 64, hence column 65.
  const Case cases[] = {
      {"a number too large for a double",
       "{\n  \"x\": 1e400\n}",
       {},
       "a number at line 2, column 8 is too large for a double"},
      {"a syntax error", "{\n  \"x\": 1,\n  oops\n}", {}, "not valid JSON at line 3, column 3"},
      {"cut short", "{\"x\": [1, 2", {}, "not valid JSON at line 1"},
      {"empty", "", {}, "not valid JSON at line 1, column 1"},
      {"deeper than the cap", Nested(65), {}, "nested deeper than 64 levels at line 1, column 65"},
      {"200000 levels deep", "{\"a\": " + Nested(200000) + "}", {}, "nested deeper than 64 levels"},
      {"larger than the cap", "[1, 2, 3]", {.maxBytes = 8}, "larger than the 8 bytes accepted (9 bytes)"},
      {"invalid UTF-8 in a string, quoted printably", "[\"\xff\"]", {}, "last read: '\"\\xff'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JsonParse parsed = ParseJson(c.text, c.limits);
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

TEST(ParseJson, ReadsWhatIsWithinTheLimits) {
  // The deepest nesting accepted; the table above refuses one level more.
  const JsonParse atTheCap = ParseJson(Nested(64));
  ASSERT_TRUE(atTheCap) << atTheCap.error;
  // Brackets inside strings, escaped quotes included, are text and do not count as nesting.
  const JsonParse brackets = ParseJson("{\"s\": \"\\\"" + std::string(100, '[') + "\"}");
  ASSERT_TRUE(brackets) << brackets.error;
  // The escaped quote becomes one character, and with the 100 brackets that makes 101.
  EXPECT_EQ(brackets.document->at("s").get<std::string>().size(), 101u);
  // Holds the largest finite double and the largest unsigned 64-bit integer, both of which must
  // still parse.
  const JsonParse largest = ParseJson("[1.7976931348623157e308, -5, 18446744073709551615]");
  ASSERT_TRUE(largest) << largest.error;
  EXPECT_EQ(largest.document->size(), 3u);
}

TEST(JsonGetters, TakeOnlyNumbersInTheirRange) {
  const json values =
      json::parse(R"([1e308, -3, 2.5, 18446744073709551615, 9223372036854775807, "7", true, null])");
  struct Case {
    std::size_t index;
    std::optional<double> number;         // NumberIn(-1e9, 1e9)
    std::optional<std::int64_t> integer;  // IntegerIn(-10, INT64_MAX)
  };
  // The two getters judge separately: 2.5 is a number but no integer, and INT64_MAX is a good
  // integer but lies far above the 1e9 allowed for the number. The string "7", true and null are
  // not converted by either.
  const Case cases[] = {
      {0, std::nullopt, std::nullopt},
      {1, -3.0, -3},
      {2, 2.5, std::nullopt},
      {3, std::nullopt, std::nullopt},  // above the signed range: never wraps round to -1
      {4, std::nullopt, INT64_MAX},
      {5, std::nullopt, std::nullopt},
      {6, std::nullopt, std::nullopt},
      {7, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(values[c.index].dump());
    EXPECT_EQ(NumberIn(values[c.index], -1e9, 1e9), c.number);
    EXPECT_EQ(IntegerIn(values[c.index], -10, INT64_MAX), c.integer);
  }
  EXPECT_EQ(IntegerIn(values[1], 0, 10), std::nullopt) << "below the range";
  // The limit of 5 counts the characters kept, "[1,2,", and the dots are added after them.
  EXPECT_EQ(Snippet(json::array({1, 2, 3, 4, 5, 6}), 5), "[1,2,...");
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ossuary-data-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // folder's real name is in the pattern afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
    // statement, so the file is complete before the test reads it.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::filesystem::path dir;
};

TEST_F(TempFolder, ReadFileBytesTellsEveryKindOfFailure) {
  Write("ok.json", "{\"a\": 1}");
  Write("big.json", std::string(100, ' '));
  std::filesystem::create_directory(dir / "folder.json");
  // Opening a pipe for reading normally blocks until a writer comes, so a reader that treated it
  // like a plain file would hang here.
  ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  struct Case {
    const char* file;
    FileStatus status;
    const char* reason;
  };
  // The last case uses a regular file as if it were a folder, which counts as missing too. An
  // empty reason matches any text, so the first case checks the status alone.
  const Case cases[] = {
      {"ok.json", FileStatus::Read, ""},
      {"missing.json", FileStatus::Missing, "no such file"},
      {"folder.json", FileStatus::NotAFile, "is a directory"},
      {"pipe.json", FileStatus::NotAFile, "not a regular file"},
      {"big.json", FileStatus::TooLarge, "100 bytes, more than the 50"},
      {"ok.json/inside", FileStatus::Missing, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FileBytes file = ReadFileBytes(dir / c.file, 50);
    EXPECT_EQ(file.status, c.status);
    EXPECT_NE(file.reason.find(c.reason), std::string::npos) << file.reason;
  }
  EXPECT_EQ(ReadFileBytes(dir / "ok.json").bytes, "{\"a\": 1}");
}

TEST_F(TempFolder, ReadJsonFileKeepsTheTextAndTheParserReason) {
  Write("bad.json", "[1e400]");
  const JsonFile bad = ReadJsonFile(dir / "bad.json");
  // Reading and parsing are reported apart: the file was read, so the status is Read and the text
  // is kept, yet the result converts to false because the number does not fit a double.
  EXPECT_EQ(bad.status, FileStatus::Read);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.text, "[1e400]");
  EXPECT_NE(bad.error.find("too large for a double"), std::string::npos) << bad.error;
  const JsonFile folder = ReadJsonFile(dir);
  EXPECT_EQ(folder.status, FileStatus::NotAFile);
  EXPECT_FALSE(folder);
}

}  // namespace
}  // namespace engine::data
