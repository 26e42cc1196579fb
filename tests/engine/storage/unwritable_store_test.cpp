/*
 * Tests what the stores do when the file system refuses them: files or folders without write
 * permission, side files that cannot be used, and folders that cannot be reached. Each case
 * prepares a data folder, opens the stores on it and checks the values, the errors logged and that
 * no file was moved aside. Where permissions matter, the checks run in a forked child without
 * root's rights and come back as text, because a gtest failure recorded in the child would not
 * reach the parent. Permissions are given back afterwards.
 */
#include "engine/core/log.h"
#include "engine/storage/kv_database.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "store_test_support.h"
#include "tests/engine/storage/all_stores.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

constexpr fs::perms kPrivate = fs::perms::owner_all;
constexpr fs::perms kOpen = fs::perms::all;
// Mode 0555: the execute bits still let anyone enter the folder and open files by name, but
// nothing can be created or removed in it.
constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// Mode 0644: when the tests run as the files' owner, only the folder stands in the way of writing.
constexpr fs::perms kReadWriteFile = kReadOnlyFile | fs::perms::owner_write;
const char* const kStoreFiles[] = {"settings.db", "savefile.db", "protected.db"};

using test::CloseAll;
using test::OpenAll;

// One value per store; ExpectValues looks for exactly these.
void WriteValues() {
  Settings::SetInt("PassLevelTime", 12);
  SaveFileStore::SetBool("FirstLogin", true);
  ProtectedStore::SetInt("RemoveAdsLevel", 3);
}

// The values WriteValues stored, read through the stores now open.
void ExpectValues(test::ChildChecks& checks) {
  checks.Expect(Settings::GetInt("PassLevelTime") == 12, "settings value lost");
  checks.Expect(SaveFileStore::GetBool("FirstLogin"), "save-file value lost");
  checks.Expect(ProtectedStore::GetInt("RemoveAdsLevel") == 3, "protected value lost");
}

// Lists the folder once per store file, so the folder must be readable when this is called.
std::size_t AsideCount(const fs::path& folder) {
  std::size_t count = 0;
  for (const char* file : kStoreFiles) count += test::AsideFiles(folder / file).size();
  return count;
}

struct Unwritable {
  const char* what;
  fs::perms folderMode;
  fs::perms fileMode;
  bool logLeftByACrash;  // the stores' logs still hold the last writes, as after a kill
};

// The folder is prepared with normal rights, locked, used by the child, then unlocked and opened
// again by the parent to see that the stored values are unchanged.
TEST(UnwritableStores, AreReadRefuseWritesWithAnErrorAndAreNeverMoved) {
  const Unwritable cases[] = {
      {"files of mode 444 in a writable folder", kOpen, kReadOnlyFile, false},
      {"a read-only folder", kReadOnlyFolder, kReadWriteFile, false},
      {"a read-only folder holding the logs of a killed run", kReadOnlyFolder, kReadWriteFile, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    auto data = temp.Path() / "data";
    auto written = temp.Path() / "written";
    OpenAll(written);
    WriteValues();
    // A copy taken while the stores are open is what a kill leaves: the values only in the logs.
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(written)) {
      auto name = entry.path().filename().string();
      // The crash case leaves out only the -shm file, which holds an index of the log and no
      // values of its own. The other cases leave out the log too.
      if (c.logLeftByACrash ? !name.ends_with("-shm") : !name.ends_with("-wal") && !name.ends_with("-shm")) {
        fs::copy_file(entry.path(), data / name);
      }
    }
    CloseAll();
    // Without a crash the copy is thrown away and the cleanly closed folder takes its place, so
    // the values are in the main files.
    if (!c.logLeftByACrash) {
      fs::remove_all(data);
      fs::rename(written, data);
    }
    for (const auto& entry : fs::directory_iterator(data)) test::SetMode(entry.path(), c.fileMode);
    test::SetMode(data, c.folderMode);
    // The child may run as another user and must be able to pass through this folder to reach the
    // data.
    test::SetMode(temp.Path(), kOpen);

    // The child opens the stores in its own memory, so the parent sees none of them. It must close
    // them itself, since it ends with _exit, which runs no destructors of static objects.
    auto report = test::RunUnprivileged([&] {
      test::ChildChecks checks;
      LogCapture log;
      OpenAll(data);
      ExpectValues(checks);
      checks.Expect(Settings::Database().ReadOnly(), "settings not read-only");
      checks.Expect(!Settings::SetInt("PassLevelTime", 13), "a settings write reported success");
      checks.Expect(!SaveFileStore::SetBool("FirstLogin", false), "a save-file write reported success");
      checks.Expect(!ProtectedStore::SetInt("RemoveAdsLevel", 1), "a protected write reported success");
      // The write fails but its value is still served in this run: 13 here, and 12 again once the
      // parent reopens the file.
      checks.Expect(Settings::GetInt("PassLevelTime") == 13, "a refused write is not held for the run");
      checks.Expect(log.Count(LogLevel::Error, "\"PassLevelTime\"") == 1, "the refused write is not logged");
      checks.Expect(log.Count(LogLevel::Error, "\"RemoveAdsLevel\"") == 1,
                    "the refused protected write is not logged");
      CloseAll();
      return checks.Failures();
    });
    EXPECT_EQ(report, "");

    // Only the folder is unlocked; the files keep their mode, which is enough for the reads below.
    test::SetMode(data, kPrivate);
    EXPECT_EQ(AsideCount(data), 0u);
    test::ChildChecks checks;
    OpenAll(data);
    ExpectValues(checks);
    CloseAll();
    EXPECT_EQ(checks.Failures(), "") << "after the unwritable run";
  }
}

struct SideFile {
  const char* what;
  const char* suffix;
};

// A folder stands where SQLite expects a side file. The store must still read its value from its
// own file, without resetting, falling back to memory or moving the file aside.
TEST(UnwritableStores, AProblemWithASideFileIsNotDamageOfTheStore) {
  const SideFile cases[] = {
      {"a folder named like the log", "-wal"},
      {"a folder named like the shared-memory index", "-shm"},
      {"a folder named like the rollback journal", "-journal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    auto file = temp.Path() / "settings.db";
    {
      KvDatabaseDef def;
      def.file = file;
      KvDatabase db(def);
      ASSERT_TRUE(db.Put("PassLevelTime", {KvType::Int, std::int64_t{12}, {}}));
    }
    // The folder inside keeps the blocking one from being empty, so a plain remove cannot clear it
    // away.
    fs::create_directories(temp.Path() / ("settings.db" + std::string(c.suffix)) / "inside");
    Settings::Open(temp.Path());
    EXPECT_EQ(Settings::GetInt("PassLevelTime"), 12);
    EXPECT_EQ(Settings::Database().Resets(), 0);
    EXPECT_FALSE(Settings::Database().InMemory());
    Settings::Close();
    EXPECT_TRUE(test::AsideFiles(file).empty());
    EXPECT_TRUE(fs::is_directory(temp.Path() / ("settings.db" + std::string(c.suffix)))) << "left as it was";
  }
}

struct Unreachable {
  const char* what;
  fs::path (*make)(const fs::path& temp);  // returns the data folder
  bool unprivileged;                       // only a user without root's rights is stopped by it
};

// One component of 300 characters, over the usual limit of 255, so the path fails before anything
// is created.
fs::path LongName(const fs::path& temp) {
  return temp / std::string(300, 'n');
}

fs::path SymlinkLoop(const fs::path& temp) {
  // The target is relative to the link's own folder, so the link points at itself and resolving it
  // never ends.
  fs::create_symlink("loop", temp / "loop");
  return temp / "loop" / "data";
}

// Real stores with values are there, but out of reach, so a store that could get in would not be
// in memory.
fs::path NoSearchPermission(const fs::path& temp) {
  auto data = temp / "locked" / "data";
  OpenAll(data);
  WriteValues();
  CloseAll();
  // Mode 0600 has no search bit, so nothing below the folder can be looked up, even by its owner.
  // Root is exempt, hence the unprivileged run.
  test::SetMode(temp / "locked", fs::perms::owner_read | fs::perms::owner_write);
  test::SetMode(temp, kOpen);
  return data;
}

TEST(UnwritableStores, AFolderThatCannotBeInspectedGivesMemoryStoresAndOneErrorEach) {
  const Unreachable cases[] = {
      {"a name over 255 characters", LongName, false},
      {"a loop of symbolic links", SymlinkLoop, false},
      {"a parent without search permission", NoSearchPermission, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    auto data = c.make(temp.Path());
    // Runs in this process or in a child depending on the case, so it reports through ChildChecks
    // in both.
    auto body = [&] {
      test::ChildChecks checks;
      LogCapture log;
      OpenAll(data);
      checks.Expect(Settings::Database().InMemory(), "settings not in memory");
      checks.Expect(SaveFileStore::Instance().Database().InMemory(), "save file not in memory");
      checks.Expect(ProtectedStore::Instance().Database().InMemory(), "protected store not in memory");
      checks.Expect(Settings::SetInt("PassLevelTime", 4) && Settings::GetInt("PassLevelTime") == 4,
                    "the memory store does not keep a value");
      for (const char* file : {"settings.db", "savefile.db"}) {
        checks.Expect(log.Count(LogLevel::Error, (data / file).string()) == 1,
                      std::string("not one error for ") + file);
      }
      // The protected store has both a database and a key file in the unreachable folder, yet only
      // one error may mention it.
      checks.Expect(log.Count(LogLevel::Error, "protected") == 1, "not one error for the protected store");
      CloseAll();
      return checks.Failures();
    };
    EXPECT_EQ(c.unprivileged ? test::RunUnprivileged(body) : body(), "");
    // The outer folder comes first and the locked one after it, so that the tree can be entered
    // again for removal.
    test::SetMode(temp.Path(), kPrivate);
    if (c.unprivileged) test::SetMode(temp.Path() / "locked", kPrivate);
  }
}

}  // namespace
}  // namespace engine
