/*
 * Runs KvDatabase against real files in temporary folders: its SQLite modes, round trips of each
 * value kind listed, checkpoints of the write-ahead log, and recovery from files it cannot use.
 * The recovery tests do the damage outside the store under test, then look at its reset count, the
 * captured log and the files moved aside. Where a test opens the same file twice, the first
 * KvDatabase usually lives in its own block, so that the second has to read what reached the disk.
 */
#include "engine/storage/kv_database.h"

#include "engine/core/log.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace engine {
namespace {

using test::TempFolder;

KvDatabaseDef FileDef(const std::filesystem::path& file) {
  KvDatabaseDef def;
  def.file = file;
  def.label = "test store";
  return def;
}

TEST(KvDatabase, OpensInWalModeWithNormalSyncAndNoWriterCheckpoints) {
  TempFolder temp;
  KvDatabase db(FileDef(temp.Path() / "kv.db"));
  ASSERT_FALSE(db.InMemory());
  EXPECT_EQ(db.Pragma("journal_mode"), "wal");
  EXPECT_EQ(db.Pragma("synchronous"), "1");  // NORMAL
  // Zero turns off SQLite's own checkpoint on commit, so a write does not pause to copy the log
  // back; that is left to the background checkpoints tested below.
  EXPECT_EQ(db.Pragma("wal_autocheckpoint"), "0");
}

TEST(KvDatabase, EveryValueKindSurvivesReopen) {
  TempFolder temp;
  auto file = temp.Path() / "kv.db";
  // Each record is a type, a value and an extra blob. The text with a nul is built with its length
  // of 3, because the plain constructor would stop at the nul and keep just "a". The DateTime row
  // holds an ordinary 64-bit integer, so it comes back equal only if the declared type and the
  // blob are stored beside the value. The last key is empty on purpose.
  const std::vector<std::pair<std::string, KvRecord>> rows{
      {"null", {KvType::Null, std::monostate{}, {}}},
      {"int max", {KvType::Int, std::numeric_limits<std::int64_t>::max(), {}}},
      {"int min", {KvType::Int, std::numeric_limits<std::int64_t>::min(), {}}},
      {"float", {KvType::Float, -1234.5678e-9, {}}},
      {"float infinite", {KvType::Float, std::numeric_limits<double>::infinity(), {}}},
      {"text", {KvType::Text, std::string("Ossuary — ü 骨"), {}}},
      {"text with nul", {KvType::Text, std::string("a\0b", 3), {}}},
      {"text empty", {KvType::Text, std::string(), {}}},
      {"blob", {KvType::Blob, KvBlob{0, 1, 0, 255}, {}}},
      {"blob empty", {KvType::Blob, KvBlob{}, {}}},
      {"declared type kept", {KvType::DateTime, std::int64_t{1'700'000'000'000'000}, KvBlob{9, 8, 7}}},
      {"", {KvType::Int, std::int64_t{7}, {}}},
  };
  {
    KvDatabase db(FileDef(file));
    for (const auto& [key, record] : rows) EXPECT_TRUE(db.Put(key, record)) << key;
  }
  KvDatabase db(FileDef(file));
  for (const auto& [key, record] : rows) {
    auto read = db.Get(key);
    ASSERT_TRUE(read.has_value()) << key;
    EXPECT_EQ(*read, record) << key;
  }
  // The loop above would miss extra or duplicated rows; the count catches them.
  int visited = 0;
  db.ForEach([&](std::string_view, KvRecord) { ++visited; });
  EXPECT_EQ(visited, static_cast<int>(rows.size()));
}

TEST(KvDatabase, ReplaceEraseAndEraseAll) {
  TempFolder temp;
  KvDatabase db(FileDef(temp.Path() / "kv.db"));
  EXPECT_FALSE(db.Get("a").has_value());
  db.Put("a", {KvType::Int, std::int64_t{1}, {}});
  db.Put("a", {KvType::Text, std::string("one"), {}});
  db.Put("b", {KvType::Int, std::int64_t{2}, {}});
  // The second Put changed the type as well as the value, so the old integer must be gone
  // entirely.
  EXPECT_EQ(db.Get("a")->value, KvValue(std::string("one")));
  EXPECT_TRUE(db.Erase("a"));
  // Erasing an absent key counts as success, since the key is not there afterwards either way.
  EXPECT_TRUE(db.Erase("never there"));
  EXPECT_FALSE(db.Get("a").has_value());
  EXPECT_TRUE(db.Get("b").has_value());
  EXPECT_TRUE(db.EraseAll());
  EXPECT_FALSE(db.Get("b").has_value());
}

TEST(KvDatabase, BackgroundCheckpointsKeepTheLogFromGrowing) {
  TempFolder temp;
  auto file = temp.Path() / "kv.db";
  auto def = FileDef(file);
  // Well below the 100 writes of a burst, so each burst passes the threshold.
  def.checkpointAfterWrites = 16;
  def.checkpointRetry = std::chrono::milliseconds(20);
  KvDatabase db(def);
  auto wal = std::filesystem::path(file.string() + "-wal");
  // Bursts of writes with pauses, as a game writes: in each pause a checkpoint copies the whole log
  // back, and the next write starts the log over. Without checkpoints every write adds a page.
  constexpr int kBursts = 8;
  constexpr int kWritesPerBurst = 100;
  std::uintmax_t afterFirstBurst = 0;
  for (int burst = 0; burst < kBursts; ++burst) {
    // Taken before the burst, so a checkpoint that completes while the writes are still running
    // also ends the wait.
    int completeBefore = db.CompleteCheckpoints();
    for (int i = 0; i < kWritesPerBurst; ++i) {
      ASSERT_TRUE(db.Put("key" + std::to_string(i), {KvType::Int, std::int64_t{burst}, {}}));
    }
    if (burst == 0) afterFirstBurst = std::filesystem::file_size(wal);
    // Well inside the 2 s interval: the checkpointer is woken by the writes and retries by itself.
    for (int wait = 0; wait < 150 && db.CompleteCheckpoints() == completeBefore; ++wait) {
      // At most 150 sleeps of 10 ms, 1.5 s in all.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(db.CompleteCheckpoints(), completeBefore) << "no complete checkpoint after burst " << burst;
  }
  auto final = std::filesystem::file_size(wal);
  // The bursts make 800 writes. A log that was never started over would end near eight times its
  // size after the first 100, so a limit of twice that size tells the two apart and leaves some
  // slack.
  EXPECT_LT(final, afterFirstBurst * 2)
      << "the log grew from " << afterFirstBurst << " to " << final << " bytes";
}

struct BadFile {
  const char* name;
  void (*make)(const std::filesystem::path& file);
};

void MakeGarbage(const std::filesystem::path& file) {
  // 300 copies of 27 characters make 8,100 bytes, far more than the 100-byte header by which
  // SQLite recognises a database.
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "not a database, only bytes ";
  test::WriteFile(file, bytes);
}

void MakeDamagedPages(const std::filesystem::path& file) {
  {
    KvDatabase db(FileDef(file));
    // 300 values of 100 characters are 30,000 bytes before any overhead, so the table spreads over
    // many pages.
    for (int i = 0; i < 300; ++i)
      db.Put("key" + std::to_string(i), {KvType::Text, std::string(100, 'x'), {}});
  }  // closing copies the log into the file
  test::Scribble(file, 4096, 8192);
}

void MakeForeignTable(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // A valid database with a table of the expected name, so what gives it away is the columns and
  // not a failure to read the file.
  sqlite3_exec(db, "CREATE TABLE kv(a, b)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void MakeFolder(const std::filesystem::path& file) {
  // The path itself becomes a folder, and one with something in it, so a plain remove could not
  // clear it out of the way.
  std::filesystem::create_directories(file / "inside");
}

TEST(KvDatabase, UnusableFileIsReportedOnceMovedAsideAndReplaced) {
  const BadFile cases[] = {
      {"garbage bytes", MakeGarbage},
      {"damaged pages", MakeDamagedPages},
      {"a table of another shape", MakeForeignTable},
      {"a folder", MakeFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    auto file = temp.Path() / "kv.db";
    c.make(file);
    LogCapture log;
    {
      KvDatabase db(FileDef(file));
      EXPECT_FALSE(db.InMemory());
      EXPECT_EQ(db.Resets(), 1);
      // The damaged-pages case did write key1, so this also shows that the replacement starts
      // empty.
      EXPECT_FALSE(db.Get("key1").has_value());
      EXPECT_TRUE(db.Put("after", {KvType::Int, std::int64_t{5}, {}}));
    }
    // Read after the database has closed, so a message logged while closing would be counted too.
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("moved aside"), std::string::npos) << lines[0].text;
    EXPECT_EQ(test::AsideFiles(file).size(), 1u);

    log.Clear();
    // The replacement must be an ordinary good file: opening it again resets nothing, logs nothing
    // and finds the value written after the recovery.
    KvDatabase reopened(FileDef(file));
    EXPECT_EQ(reopened.Resets(), 0);
    ASSERT_TRUE(reopened.Get("after").has_value());
    EXPECT_EQ(reopened.Get("after")->value, KvValue(std::int64_t{5}));
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(KvDatabase, FolderThatCannotExistFallsBackToMemory) {
  TempFolder temp;
  // A regular file stands where a parent folder is needed, so the folders below it cannot be
  // created.
  test::WriteFile(temp.Path() / "plain-file", "x");
  auto file = temp.Path() / "plain-file" / "data" / "kv.db";
  LogCapture log;
  KvDatabase db(FileDef(file));
  EXPECT_TRUE(db.InMemory());
  EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(db.Put("k", {KvType::Int, std::int64_t{3}, {}}));
  EXPECT_EQ(db.Get("k")->value, KvValue(std::int64_t{3}));
}

TEST(KvDatabase, DamageFoundDuringUseReplacesTheFileAndTheWriteLands) {
  TempFolder temp;
  auto file = temp.Path() / "kv.db";
  KvDatabase db(FileDef(file));
  ASSERT_TRUE(db.Put("before", {KvType::Int, std::int64_t{1}, {}}));
  // Someone else breaks the schema: the store's next statement finds the file malformed.
  ASSERT_EQ(test::ExecSql(file,
                          "PRAGMA writable_schema=ON;"
                          "UPDATE sqlite_schema SET sql='CREATE TABLE kv(' WHERE name='kv';"
                          "PRAGMA writable_schema=OFF;"),
            SQLITE_OK);
  // The open connection still holds the schema it parsed earlier. Changing the version number
  // makes its next statement notice that and parse the schema again, which is when it meets the
  // broken SQL.
  ASSERT_EQ(test::ExecSql(file, "PRAGMA schema_version=100"), SQLITE_OK);
  LogCapture log;
  EXPECT_TRUE(db.Put("during", {KvType::Int, std::int64_t{2}, {}}));
  EXPECT_EQ(db.Resets(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, file.string()), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(test::AsideFiles(file).size(), 1u);
  EXPECT_EQ(db.Get("during")->value, KvValue(std::int64_t{2}));
  EXPECT_TRUE(db.Put("later", {KvType::Int, std::int64_t{3}, {}}));
  // Still 1: the later write went to the replacement without setting off another reset.
  EXPECT_EQ(db.Resets(), 1);
}

}  // namespace
}  // namespace engine
