/*
 * Tests the static Settings store: typed reads and their defaults, deletion, refused values, use
 * before opening, and recovery from a bad file. Most tests use a fixture that opens the store in
 * its own temporary folder and closes it afterwards, since the store is shared by the whole
 * process. Closing and opening again within a test drops what is held in memory, so the reads that
 * follow show what was saved.
 */
#include "engine/storage/settings.h"

#include "engine/core/log.h"
#include "engine/storage/kv_database.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using test::TempFolder;

// TearDown runs before temp_ is destroyed, so the store is closed while its folder still exists.
// Tests that close the store themselves open it again before they end.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings::Open(temp_.Path()); }
  void TearDown() override { Settings::Close(); }
  std::filesystem::path File() const { return temp_.Path() / "settings.db"; }
  TempFolder temp_;
};

// What a key holds after one write, read back through every getter.
struct Written {
  const char* what;
  // A plain function pointer, which works because the lambdas in the case table capture nothing.
  void (*write)();
  int asInt;
  float asFloat;
  const char* asString;
};

// None of the cases writes one of these values, so reading one back means the getter fell back to
// its default.
constexpr int kIntDefault = -77;
constexpr float kFloatDefault = -7.5f;
constexpr const char* kStringDefault = "fallback";

void ExpectReads(const Written& c) {
  EXPECT_EQ(Settings::GetInt("key", kIntDefault), c.asInt);
  // Exact comparison is right even for 0.1f: a float widened to double and narrowed again keeps
  // its value.
  EXPECT_EQ(Settings::GetFloat("key", kFloatDefault), c.asFloat);
  EXPECT_EQ(Settings::GetString("key", kStringDefault), c.asString);
}

TEST_F(SettingsTest, EachTypeReadsBackAndOtherTypesReadTheirDefault) {
  const Written cases[] = {
      {"int", [] { Settings::SetInt("key", 42); }, 42, kFloatDefault, kStringDefault},
      {"int zero", [] { Settings::SetInt("key", 0); }, 0, kFloatDefault, kStringDefault},
      {"int max", [] { Settings::SetInt("key", std::numeric_limits<int>::max()); },
       std::numeric_limits<int>::max(), kFloatDefault, kStringDefault},
      {"int min", [] { Settings::SetInt("key", std::numeric_limits<int>::min()); },
       std::numeric_limits<int>::min(), kFloatDefault, kStringDefault},
      {"float", [] { Settings::SetFloat("key", 0.1f); }, kIntDefault, 0.1f, kStringDefault},
      {"float infinite", [] { Settings::SetFloat("key", std::numeric_limits<float>::infinity()); },
       kIntDefault, std::numeric_limits<float>::infinity(), kStringDefault},
      {"string", [] { Settings::SetString("key", "Cemetery"); }, kIntDefault, kFloatDefault, "Cemetery"},
      {"string empty", [] { Settings::SetString("key", ""); }, kIntDefault, kFloatDefault, ""},
      {"string of digits", [] { Settings::SetString("key", "12"); }, kIntDefault, kFloatDefault, "12"},
      {"type replaced",
       [] {
         // Both writes use one key. The integer getter must then give -77 and not the earlier 1.
         Settings::SetInt("key", 1);
         Settings::SetString("key", "now text");
       },
       kIntDefault, kFloatDefault, "now text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the key left by the case before, which could otherwise hide a write that did nothing.
    Settings::DeleteAll();
    c.write();
    EXPECT_TRUE(Settings::HasKey("key"));
    ExpectReads(c);
    Settings::Close();
    Settings::Open(temp_.Path());
    // The first check may be answered from memory; this one follows a reopen and checks type and
    // value as they were saved.
    ExpectReads(c);
  }
}

TEST_F(SettingsTest, MissingKeysReadTheCallersDefault) {
  EXPECT_FALSE(Settings::HasKey("ShowPrivacy"));
  EXPECT_EQ(Settings::GetInt("ShowPrivacy", 3), 3);
  // With no default given, a missing integer reads as 0, and a missing string below as an empty
  // one.
  EXPECT_EQ(Settings::GetInt("ShowPrivacy"), 0);
  EXPECT_EQ(Settings::GetFloat("volume", 0.8f), 0.8f);
  EXPECT_EQ(Settings::GetString("language", "English"), "English");
  EXPECT_EQ(Settings::GetString("language"), "");
}

TEST_F(SettingsTest, DeletesLastAcrossReopen) {
  Settings::SetInt("a", 1);
  Settings::SetInt("b", 2);
  Settings::SetInt("c", 3);
  Settings::DeleteKey("a");
  // Deleting an unknown key must leave the others alone, which the read of b confirms after the
  // reopen.
  Settings::DeleteKey("not there");
  Settings::Close();
  Settings::Open(temp_.Path());
  EXPECT_FALSE(Settings::HasKey("a"));
  EXPECT_EQ(Settings::GetInt("b"), 2);
  Settings::DeleteAll();
  Settings::Close();
  Settings::Open(temp_.Path());
  EXPECT_FALSE(Settings::HasKey("b"));
  EXPECT_FALSE(Settings::HasKey("c"));
}

TEST_F(SettingsTest, NanIsRefusedAndTheOldValueKept) {
  Settings::SetFloat("sensitivity", 2.0f);
  LogCapture log;
  Settings::SetFloat("sensitivity", std::nanf(""));
  // The default of 0 differs from the stored 2, so a value lost to the refused write would show
  // here.
  EXPECT_EQ(Settings::GetFloat("sensitivity", 0.0f), 2.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"sensitivity\""), 1);
}

// Uses no fixture, because SetUp would open a store on disk. Closing first gives the same starting
// point whatever ran before.
TEST(SettingsBeforeOpen, AnInMemoryStoreServes) {
  Settings::Close();
  EXPECT_TRUE(Settings::Database().InMemory());
  EXPECT_EQ(Settings::GetInt("adsRate", 4), 4);
  Settings::SetInt("adsRate", 6);
  EXPECT_EQ(Settings::GetInt("adsRate", 4), 6);
}

TEST_F(SettingsTest, FileThatIsNotADatabaseGivesDefaultsAndTakesNewWrites) {
  // The fixture has already opened the file, so it is closed before its contents are overwritten.
  Settings::Close();
  test::WriteFile(File(), std::string(5000, '\x7f'));
  LogCapture log;
  Settings::Open(temp_.Path());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, File().string()), 1);
  EXPECT_EQ(test::AsideFiles(File()).size(), 1u);
  EXPECT_EQ(Settings::GetInt("ShowPrivacy", 0), 0);
  Settings::SetInt("ShowPrivacy", 1);
  Settings::Close();
  Settings::Open(temp_.Path());
  EXPECT_EQ(Settings::GetInt("ShowPrivacy", 0), 1);
  // The log was not cleared, so the count staying at 1 means the second opening reported nothing.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SettingsTest, ValuesHeldAreWrittenBackWhenTheFileIsReplacedInUse) {
  Settings::SetInt("a", 1);
  Settings::SetString("b", "two");
  // Raising schema_version makes the store's open connection parse the schema again on its next
  // statement, and so run into the broken table definition.
  ASSERT_EQ(test::ExecSql(File(),
                          "PRAGMA writable_schema=ON;"
                          "UPDATE sqlite_schema SET sql='CREATE TABLE kv(' WHERE name='kv';"
                          "PRAGMA writable_schema=OFF; PRAGMA schema_version=100;"),
            SQLITE_OK);
  // This write meets the damage and causes the replacement. The new file starts without a and b,
  // so they survive only if the values held in memory are written into it.
  Settings::SetInt("c", 3);
  EXPECT_EQ(Settings::Database().Resets(), 1);
  // Without this reopen, the reads below could be served from memory and would prove nothing about
  // the file.
  Settings::Close();
  Settings::Open(temp_.Path());
  EXPECT_EQ(Settings::GetInt("a"), 1);
  EXPECT_EQ(Settings::GetString("b"), "two");
  EXPECT_EQ(Settings::GetInt("c"), 3);
}

}  // namespace
}  // namespace engine
