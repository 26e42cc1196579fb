/*
 * Tests stores that keep typed values under string keys in SQLite files, with or without a secret
 * that tags the rows. The first tests build a TypedStore directly: write, let it go out of scope,
 * reopen the same path and read back, with SQL edits in between where tampering is the subject.
 * The StoresTest cases go through the process-wide Settings, SaveFileStore and ProtectedStore,
 * which are closed before their files are copied, damaged or edited. A LogCapture counts from the
 * point where it is created, so its place decides which openings and reads it covers.
 */
#include "engine/storage/typed_store.h"

#include "engine/core/log.h"
#include "engine/storage/protected_key.h"
#include "engine/storage/settings.h"
#include "store_test_support.h"
#include "tests/engine/storage/all_stores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// A fixed secret, so that two stores built in one test verify each other's tags. The bytes run 1,
// 38, 75 and so on, and wrap at 256: index 7 gives 260, stored as 4.
StoreSecret TestSecret() {
  StoreSecret secret{};
  for (std::size_t i = 0; i < secret.size(); ++i) secret[i] = static_cast<std::uint8_t>(i * 37 + 1);
  return secret;
}

// The secret is set only for an authenticated store; without one the store has nothing to verify
// rows against. The generation keeps its default here, and the migration test overrides it.
TypedStoreDef Def(const std::filesystem::path& file, bool authenticated) {
  TypedStoreDef def;
  def.file = file;
  def.label = authenticated ? "protected store" : "save-file store";
  if (authenticated) def.secret = TestSecret();
  return def;
}

// 09:03:53.123456 UTC on that day; the odd microseconds show up any rounding to milliseconds or
// seconds.
const DateTime kMoment = DateTime(std::chrono::microseconds(1'766'480'633'123'456));  // 2025-12-23
// One day and one microsecond before 1970, so the stored count is negative and not a whole number
// of seconds.
const DateTime kBefore1970 = DateTime(-86'400'000'001us);

// The keys and values here must match the table and the checks in ExpectOneOfEach, which reads
// them back.
void WriteOneOfEach(TypedStore& store) {
  store.SetBool("bool true", true);
  store.SetBool("bool false", false);
  store.SetInt("int", -123456);
  // Text that looks like a date must still come back as text, with its seventh decimal, which a
  // microsecond date-time could not hold.
  store.SetString("string", "2025-12-23T09:03:53.1234567Z");
  store.SetString("string empty", "");
  store.SetDateTime("date-time", kMoment);
  store.SetDateTime("date-time before 1970", kBefore1970);
  // Negative and not a whole number of seconds: -5,400,000,250 microseconds.
  store.SetTimeSpan("time span", -90min - 250us);
}

// Every key read through every getter: its own type gives the value, the others their fallback.
void ExpectOneOfEach(const TypedStore& store) {
  // A fallback unlike both stored moments, so getting it back proves that the stored value was not
  // used.
  const DateTime otherMoment = DateTime(1s);
  struct Expect {
    const char* key;
    KvType type;
  };
  const Expect keys[] = {{"bool true", KvType::Bool},
                         {"bool false", KvType::Bool},
                         {"int", KvType::Int},
                         {"string", KvType::Text},
                         {"string empty", KvType::Text},
                         {"date-time", KvType::DateTime},
                         {"date-time before 1970", KvType::DateTime},
                         {"time span", KvType::TimeSpan}};
  for (const auto& [key, type] : keys) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(store.HasKey(key));
    // Exactly one of these five checks expects true for a given key, since a key has a single
    // type.
    EXPECT_EQ(store.HasBool(key), type == KvType::Bool);
    EXPECT_EQ(store.HasInt(key), type == KvType::Int);
    EXPECT_EQ(store.HasString(key), type == KvType::Text);
    EXPECT_EQ(store.HasDateTime(key), type == KvType::DateTime);
    EXPECT_EQ(store.HasTimeSpan(key), type == KvType::TimeSpan);
    // Skipped for the key's own type, whose getter returns the stored value; those values are
    // checked after the loop.
    if (type != KvType::Int) {
      EXPECT_EQ(store.GetInt(key, 99), 99);
    }
    if (type != KvType::Text) {
      EXPECT_EQ(store.GetString(key, "fallback"), "fallback");
    }
    if (type != KvType::DateTime) {
      EXPECT_EQ(store.GetDateTime(key, otherMoment), otherMoment);
    }
    if (type != KvType::TimeSpan) {
      EXPECT_EQ(store.GetTimeSpan(key, 5s), 5s);
    }
  }
  // Each fallback is the opposite of the stored value, so a read that fell back would fail the
  // check.
  EXPECT_TRUE(store.GetBool("bool true", false));
  EXPECT_FALSE(store.GetBool("bool false", true));
  EXPECT_TRUE(store.GetBool("int", true));  // an int is not a bool
  EXPECT_EQ(store.GetInt("int"), -123456);
  EXPECT_EQ(store.GetString("string"), "2025-12-23T09:03:53.1234567Z");
  // An empty string is a stored value, not a missing one, so the fallback must not replace it.
  EXPECT_EQ(store.GetString("string empty", "fallback"), "");
  EXPECT_EQ(store.GetDateTime("date-time"), kMoment);
  EXPECT_EQ(store.GetDateTime("date-time before 1970"), kBefore1970);
  EXPECT_EQ(store.GetTimeSpan("time span"), -90min - 250us);
}

TEST(TypedStore, EveryTypeRoundTripsAndSurvivesReopen) {
  for (bool authenticated : {false, true}) {
    SCOPED_TRACE(authenticated ? "authenticated" : "plain");
    TempFolder temp;
    auto file = temp.Path() / "store.db";
    // Created before the first store, so it covers the writing run as well as the reopening;
    // neither may log anything.
    LogCapture log;
    {
      // The inner scope destroys this store before the second one opens the file, so the second
      // round of checks reads what reached the disk.
      TypedStore store(Def(file, authenticated));
      WriteOneOfEach(store);
      ExpectOneOfEach(store);
    }
    TypedStore reopened(Def(file, authenticated));
    ExpectOneOfEach(reopened);
    EXPECT_TRUE(log.Lines().empty());
  }
}

// Three openings of one file: the first writes and deletes one key, the second checks that and
// deletes the rest, the third finds nothing left.
TEST(TypedStore, MissingKeysReadTheFallbackAndDeletesLast) {
  TempFolder temp;
  auto file = temp.Path() / "store.db";
  {
    TypedStore store(Def(file, false));
    EXPECT_FALSE(store.HasKey("FirstLogin"));
    EXPECT_TRUE(store.GetBool("FirstLogin", true));
    EXPECT_EQ(store.GetInt("RemoveAdsLevel", 1), 1);
    EXPECT_EQ(store.GetDateTime("LoseFocusTime", kMoment), kMoment);
    // With no fallback given, a missing time span reads as zero.
    EXPECT_EQ(store.GetTimeSpan("DateTimeOffset"), 0us);
    store.SetBool("FirstLogin", true);
    store.SetTimeSpan("DateTimeOffset", 3s);
    store.SetInt("RemoveAdsLevel", 2);
    // Deleted after being set in the same run, so the next opening shows that the deletion was
    // kept and not just the write.
    store.DeleteKey("FirstLogin");
  }
  {
    TypedStore store(Def(file, false));
    EXPECT_FALSE(store.HasKey("FirstLogin"));
    EXPECT_EQ(store.GetTimeSpan("DateTimeOffset"), 3s);
    store.DeleteAll();
  }
  TypedStore store(Def(file, false));
  EXPECT_FALSE(store.HasKey("DateTimeOffset"));
  EXPECT_FALSE(store.HasKey("RemoveAdsLevel"));
}

TEST(TypedStore, DateTimeIsKeptToTheMicrosecond) {
  TypedStore store(Def({}, false));
  // The extra 999 ns are less than one microsecond and are dropped, leaving exactly kMoment.
  store.SetDateTime("t", kMoment + 999ns);
  EXPECT_EQ(store.GetDateTime("t"), kMoment);
  // In nanoseconds this is -86,400,000,001,001. Flooring gives -86,400,000,002 microseconds, while
  // truncation would give -86,400,000,001, the value of kBefore1970 itself.
  store.SetDateTime("t", kBefore1970 - 1ns);  // floored, not truncated towards 1970
  EXPECT_EQ(store.GetDateTime("t"), kBefore1970 - 1us);
}

TEST(TypedStore, ValuesEditedOutsideTheGameReadAsAbsentWithOneWarning) {
  struct Edit {
    const char* what;
    const char* sql;
  };
  // The edits touch only the AdsRemoved row. The copying case moves a value and tag that are
  // genuine for another key, so it passes only if the tag also depends on the key.
  const Edit edits[] = {
      {"value changed", "UPDATE kv SET value = 1 WHERE key = 'AdsRemoved'"},
      {"declared type changed", "UPDATE kv SET type = 1 WHERE key = 'AdsRemoved'"},
      {"tag removed", "UPDATE kv SET tag = NULL WHERE key = 'AdsRemoved'"},
      {"tag cut short", "UPDATE kv SET tag = substr(tag, 1, 16) WHERE key = 'AdsRemoved'"},
      {"value and tag copied from another key",
       "UPDATE kv SET value = (SELECT value FROM kv WHERE key = 'VideoRemovedAds'),"
       " tag = (SELECT tag FROM kv WHERE key = 'VideoRemovedAds') WHERE key = 'AdsRemoved'"},
      {"row written without a tag",
       "DELETE FROM kv WHERE key = 'AdsRemoved'; INSERT INTO kv VALUES('AdsRemoved', 5, 1, NULL)"},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.what);
    TempFolder temp;
    auto file = temp.Path() / "protected.db";
    {
      TypedStore store(Def(file, true));
      store.SetBool("AdsRemoved", false);
      // Holds true with a valid tag, which gives the copying edit something worth moving onto
      // AdsRemoved.
      store.SetBool("VideoRemovedAds", true);
      store.SetInt("RemoveAdsLevel", 3);
    }
    // The store above is already closed, so the edit works on a file nobody else has open, and the
    // next store meets the changed row when it opens.
    ASSERT_EQ(test::ExecSql(file, edit.sql), SQLITE_OK);
    LogCapture log;
    TypedStore store(Def(file, true));
    EXPECT_FALSE(store.HasKey("AdsRemoved"));
    EXPECT_FALSE(store.GetBool("AdsRemoved", false));
    // HasKey and GetBool have both met the bad row by now, yet the whole capture holds a single
    // line: the warning is given once per row, not once per read.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"AdsRemoved\""), 1);
    // The untouched rows still read, so one bad row does not make the store reject its neighbours.
    EXPECT_TRUE(store.GetBool("VideoRemovedAds", false));
    EXPECT_EQ(store.GetInt("RemoveAdsLevel"), 3);
  }
}

// The file is left alone and only the secret differs, by a single bit: the first byte goes from 1
// to 0.
TEST(TypedStore, AnotherSecretVerifiesNothing) {
  TempFolder temp;
  auto file = temp.Path() / "protected.db";
  {
    TypedStore store(Def(file, true));
    store.SetInt("RemoveAdsLevel", 4);
  }
  auto def = Def(file, true);
  (*def.secret)[0] ^= 1;
  LogCapture log;
  TypedStore store(def);
  EXPECT_FALSE(store.HasKey("RemoveAdsLevel"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"RemoveAdsLevel\""), 1);
}

// Gives the tests the process-wide stores. TearDown closes them even when an ASSERT leaves a test
// early, so no store stays open for the next test. Several tests have already closed them by then,
// so closing twice must be harmless.
class StoresTest : public ::testing::Test {
 protected:
  void OpenAll(const std::filesystem::path& folder) { test::OpenAll(folder); }
  void CloseAll() { test::CloseAll(); }
  void TearDown() override { CloseAll(); }
};

// Appends to the file name itself: "protected.db" becomes "protected.db-wal". The path operator /
// would name a child of the file instead.
std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) {
  file += suffix;
  return file;
}

// Copies the store's file with its log, as someone keeping a copy to bring back later would.
void CopyStore(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    // Takes the error in place of an exception. After a clean close the log and its index are
    // usually gone, so a missing side file is normal.
    std::error_code missing;
    std::filesystem::copy_file(WithSuffix(from, suffix), WithSuffix(to, suffix),
                               std::filesystem::copy_options::overwrite_existing, missing);
  }
}

// Removes the side files too, because a log left beside a file brought back could be replayed into
// it. Removing a file that does not exist is no error.
void RemoveStore(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(WithSuffix(file, suffix));
}

TEST_F(StoresTest, ProtectedKeyLivesInItsOwnPrivateFileAndDiffersPerFolder) {
  TempFolder first, second;
  OpenAll(first.Path());
  ProtectedStore::SetBool("AdsRemoved", true);
  SaveFileStore::SetDateTime("LoseFocusTime", kMoment);
  CloseAll();
  auto keyFile = first.Path() / "protected.key";
  auto key = ReadKeyFile(keyFile);
  // The checks below read key.key, which means something only when the file was read; stop here
  // otherwise.
  ASSERT_EQ(key.state, KeyFileState::Read) << key.problem;
  // A pending generation marks a change under way, so a cleanly closed store must leave none.
  EXPECT_FALSE(key.key.pending.has_value());
  auto mode = std::filesystem::status(keyFile).permissions();
  EXPECT_EQ(mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(std::filesystem::exists(WithSuffix(keyFile, ".tmp")));

  LogCapture log;
  OpenAll(first.Path());
  // The secret must be in the key file alone, not also under its old name in the settings.
  EXPECT_FALSE(Settings::HasKey(ProtectedStore::kLegacySecretKey));
  EXPECT_TRUE(ProtectedStore::GetBool("AdsRemoved", false));
  EXPECT_EQ(SaveFileStore::GetDateTime("LoseFocusTime"), kMoment);
  EXPECT_TRUE(log.Lines().empty());
  CloseAll();
  // Reopening must reuse the secret; a new one would make the rows already written unreadable.
  EXPECT_EQ(ReadKeyFile(keyFile).key.secret, key.key.secret);

  OpenAll(second.Path());
  EXPECT_FALSE(ProtectedStore::HasKey("AdsRemoved"));
  CloseAll();
  EXPECT_NE(ReadKeyFile(second.Path() / "protected.key").key.secret, key.key.secret);
}

// Each round writes one value to each store, damages one file while all are closed, and reopens.
// The damaged store reads its fallback and the other two keep their values.
TEST_F(StoresTest, DamagingOneStoreLosesNothingOfTheOthers) {
  for (const char* damaged : {"settings.db", "savefile.db", "protected.db"}) {
    SCOPED_TRACE(damaged);
    TempFolder temp;
    OpenAll(temp.Path());
    Settings::SetInt("PassLevelTime", 12);
    SaveFileStore::SetBool("FirstLogin", true);
    ProtectedStore::SetInt("RemoveAdsLevel", 3);
    CloseAll();
    // The first 100 bytes of an SQLite file are its header, so SQLite no longer recognises the
    // file as a database.
    test::Scribble(temp.Path() / damaged, 0, 100);
    OpenAll(temp.Path());
    EXPECT_EQ(Settings::GetInt("PassLevelTime", -1), std::string(damaged) == "settings.db" ? -1 : 12);
    EXPECT_EQ(SaveFileStore::GetBool("FirstLogin", false), std::string(damaged) != "savefile.db");
    EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel", -1), std::string(damaged) == "protected.db" ? -1 : 3);
    CloseAll();
  }
}

TEST_F(StoresTest, ASecretKeptInTheSettingsMovesToTheKeyFileAndItsValuesStayReadable) {
  TempFolder temp;
  const StoreSecret legacy = TestSecret();
  {
    // What earlier versions wrote: rows tagged without a generation, the secret in the settings.
    TypedStoreDef def = Def(temp.Path() / "protected.db", true);
    def.generation = 0;
    TypedStore earlier(def);
    earlier.SetBool("VideoRemovedAds", true);
    earlier.SetInt("RemoveAdsLevel", 2);
  }
  // Taken before the move, so it keeps the tags of generation 0 for the last part of the test.
  auto copy = temp.Path() / "copy.db";
  CopyStore(temp.Path() / "protected.db", copy);
  Settings::Open(temp.Path());
  std::string hex;
  // Two digits per byte with a leading zero: the bytes 1 and 38 become "0126".
  for (auto byte : legacy) hex += fmt::format("{:02x}", byte);
  Settings::SetString(ProtectedStore::kLegacySecretKey, hex);
  Settings::Close();

  LogCapture log;
  // The first run moves the secret and the second finds it already moved; both must read the same
  // values and log nothing.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "migrating" : "after migration");
    OpenAll(temp.Path());
    EXPECT_TRUE(ProtectedStore::GetBool("VideoRemovedAds", false));
    EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 2);
    EXPECT_FALSE(Settings::HasKey(ProtectedStore::kLegacySecretKey));
    // The rows were written with generation 0, so at least 1 here shows that the move also brought
    // the store onto numbered generations.
    EXPECT_GE(ProtectedStore::Instance().Generation(), 1u);
    CloseAll();
    auto key = ReadKeyFile(temp.Path() / "protected.key");
    ASSERT_EQ(key.state, KeyFileState::Read);
    // The same secret is carried over, not replaced.
    EXPECT_EQ(key.key.secret, legacy);
  }
  EXPECT_TRUE(log.Lines().empty());

  // A row in the earlier form, put back after the move, is refused like any other old copy.
  ASSERT_EQ(
      test::ExecSql(temp.Path() / "protected.db",
                    "ATTACH '" + copy.string() +
                        "' AS old; UPDATE kv SET tag = (SELECT tag FROM old.kv WHERE key = 'RemoveAdsLevel') "
                        "WHERE key = 'RemoveAdsLevel'"),
      SQLITE_OK);
  OpenAll(temp.Path());
  // Only the tag was put back and the value is still 2, so it is the older tag alone that gets the
  // row refused.
  EXPECT_FALSE(ProtectedStore::HasKey("RemoveAdsLevel"));
  EXPECT_TRUE(ProtectedStore::GetBool("VideoRemovedAds", false));
}

// The copy is made while VideoRemovedAds is true, then the value changes to false. Bringing the
// old row back must not bring back true: its tag belongs to an earlier generation than the one in
// the key file, which stays in place.
TEST_F(StoresTest, ProtectedValuesCopiedBackFromAnOlderCopyAreRefused) {
  struct Restore {
    const char* what;
    const char* afterwards;  // SQL run on the current file with the older copy attached as "old"
  };
  const Restore restores[] = {
      {"the whole file brought back", nullptr},
      {"one row copied back",
       "UPDATE kv SET value = (SELECT value FROM old.kv WHERE key = 'VideoRemovedAds'),"
       " tag = (SELECT tag FROM old.kv WHERE key = 'VideoRemovedAds') WHERE key = 'VideoRemovedAds'"},
  };
  for (const auto& restore : restores) {
    SCOPED_TRACE(restore.what);
    TempFolder temp;
    auto file = temp.Path() / "protected.db";
    auto copy = temp.Path() / "copy.db";
    OpenAll(temp.Path());
    ProtectedStore::SetBool("VideoRemovedAds", true);
    ProtectedStore::SetInt("RemoveAdsLevel", 2);
    CloseAll();
    CopyStore(file, copy);
    OpenAll(temp.Path());
    ProtectedStore::SetBool("VideoRemovedAds", false);  // the period ended
    CloseAll();
    // With SQL, one old row goes into the current file; without it, the old file replaces the
    // current one entirely.
    if (restore.afterwards) {
      std::string sql = "ATTACH '" + copy.string() + "' AS old; " + restore.afterwards;
      ASSERT_EQ(test::ExecSql(file, sql), SQLITE_OK);
    } else {
      RemoveStore(file);
      CopyStore(copy, file);
    }
    LogCapture log;
    OpenAll(temp.Path());
    EXPECT_FALSE(ProtectedStore::HasKey("VideoRemovedAds"));
    EXPECT_FALSE(ProtectedStore::GetBool("VideoRemovedAds", false));
    // Two reads of the refused key, but one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"VideoRemovedAds\""), 1);
    CloseAll();
  }
}

TEST_F(StoresTest, AChangeInterruptedBetweenKeyFileAndStoreLosesNothing) {
  // The key file says a change to the next generation was under way; whether the store's commit
  // landed (the rows carry the next generation) or not (they carry the settled one), every value
  // reads back and the key file settles.
  for (bool landed : {false, true}) {
    SCOPED_TRACE(landed ? "the store's commit landed" : "the store's commit did not land");
    TempFolder temp;
    auto keyFile = temp.Path() / "protected.key";
    OpenAll(temp.Path());
    ProtectedStore::SetInt("RemoveAdsLevel", 3);
    CloseAll();
    auto key = ReadKeyFile(keyFile).key;
    // The store file is not touched; only the key file is rewritten around it. If the rows carry
    // generation 5, the landed case writes settled 4 and pending 5, and the other case settled 5
    // and pending 6. The rows match one of the two numbers either way.
    ProtectedKey interrupted = landed ? ProtectedKey{key.secret, key.generation - 1, key.generation}
                                      : ProtectedKey{key.secret, key.generation, key.generation + 1};
    // WriteKeyFile returns a description of the problem, empty on success.
    ASSERT_EQ(WriteKeyFile(keyFile, interrupted), "");
    LogCapture log;
    OpenAll(temp.Path());
    EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 3);
    EXPECT_TRUE(log.Lines().empty());
    CloseAll();
    // Opening must settle the change, or the next run would start with the question still open.
    EXPECT_FALSE(ReadKeyFile(keyFile).key.pending.has_value());
  }
}

// Losing the key costs the old values but not the store: the old row reads as its fallback, a new
// value can be written, and it survives another opening under the replacement key.
TEST_F(StoresTest, AKeyFileThatHoldsNoKeyIsMovedAsideAndReplaced) {
  TempFolder temp;
  OpenAll(temp.Path());
  ProtectedStore::SetInt("RemoveAdsLevel", 2);
  CloseAll();
  test::WriteFile(temp.Path() / "protected.key", "not a key\n");
  LogCapture log;
  OpenAll(temp.Path());
  EXPECT_EQ(log.Count(LogLevel::Warning, "moved aside"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"RemoveAdsLevel\""), 1);
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel", 1), 1);
  EXPECT_TRUE(ProtectedStore::SetInt("RemoveAdsLevel", 3));
  CloseAll();
  // The unreadable key file is kept under another name, not deleted.
  EXPECT_EQ(test::AsideFiles(temp.Path() / "protected.key").size(), 1u);
  OpenAll(temp.Path());
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 3);
}

}  // namespace
}  // namespace engine
