#include "engine/core/log.h"
#include "engine/storage/kv_database.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "fault_vfs.h"
#include "store_test_support.h"
#include "tests/engine/storage/all_stores.h"
#include "tests/engine/storage/integrity_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using test::FaultKind;
using test::TempFolder;

constexpr int kOldValues = 4;
constexpr int kLargestN = 200;  // far more calls of any kind than one session makes

using test::CloseAll;
using test::OpenAll;

std::string Key(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

// The values every run starts from, written once and copied into each run's folder.
void WriteOldValues(const std::filesystem::path& folder) {
  OpenAll(folder);
  for (int i = 0; i < kOldValues; ++i) {
    Settings::SetInt(Key("old.", i), 100 + i);
    SaveFileStore::SetInt(Key("old.", i), 200 + i);
    ProtectedStore::SetInt(Key("old.", i), 300 + i);
  }
  CloseAll();
}

// One change made by the session under a fault, and whether it reported success.
struct Change {
  std::string store;
  std::string key;
  int value;
  bool committed;
};

// A session as the game has them: open, read, a handful of writes to each store, close.
std::vector<Change> RunSession(const std::filesystem::path& folder) {
  std::vector<Change> changes;
  OpenAll(folder);
  for (int i = 0; i < 3; ++i) {
    changes.push_back({"settings", Key("new.", i), i, Settings::SetInt(Key("new.", i), i)});
    changes.push_back({"save file", Key("new.", i), i, SaveFileStore::SetInt(Key("new.", i), i)});
    changes.push_back({"protected", Key("new.", i), i, ProtectedStore::SetInt(Key("new.", i), i)});
  }
  CloseAll();
  return changes;
}

int Read(const std::string& store, const std::string& key) {
  if (store == "settings") return Settings::GetInt(key, -1);
  if (store == "save file") return SaveFileStore::GetInt(key, -1);
  return ProtectedStore::GetInt(key, -1);
}

using ::test::IntegrityOf;

// Every call of every kind a session makes fails once, in its own run: the failing change says so
// and logs an error, nothing crashes, nothing is moved aside, and after reopening without the fault
// the values from before are intact and every change that reported success is there.
TEST(StoreIoFaults, EveryFailingCallIsReportedAndLosesNothingStored) {
  int faultPoints = 0;
  std::string perKind;
  TempFolder before;
  WriteOldValues(before.Path());
  for (FaultKind kind : test::kAllFaultKinds) {
    int pointsBefore = faultPoints;
    for (int n = 1; n <= kLargestN; ++n) {
      SCOPED_TRACE(std::string(test::FaultKindName(kind)) + " call " + std::to_string(n));
      TempFolder temp;
      std::filesystem::copy(before.Path(), temp.Path(), std::filesystem::copy_options::recursive);
      std::vector<Change> changes;
      bool fired = false;
      int errors = 0;
      {
        test::FaultVfs vfs;
        LogCapture log;
        vfs.Arm(kind, n);
        changes = RunSession(temp.Path());
        fired = vfs.Fired();
        errors = log.Count(LogLevel::Error, "");
      }
      if (!fired) break;  // the session makes fewer calls of this kind
      ++faultPoints;
      int refused = 0;
      for (const auto& change : changes) refused += change.committed ? 0 : 1;
      if (refused > 0) {
        EXPECT_GE(errors, 1) << refused << " changes failed without an error in the log";
      }

      for (const char* file : {"settings.db", "savefile.db", "protected.db"}) {
        EXPECT_TRUE(test::AsideFiles(temp.Path() / file).empty()) << file << " was moved aside";
      }
      LogCapture quiet;
      OpenAll(temp.Path());
      for (int i = 0; i < kOldValues; ++i) {
        EXPECT_EQ(Settings::GetInt(Key("old.", i)), 100 + i);
        EXPECT_EQ(SaveFileStore::GetInt(Key("old.", i)), 200 + i);
        EXPECT_EQ(ProtectedStore::GetInt(Key("old.", i)), 300 + i);
      }
      for (const auto& change : changes) {
        int read = Read(change.store, change.key);
        if (change.committed) {
          EXPECT_EQ(read, change.value) << change.store << " " << change.key;
        } else {
          EXPECT_TRUE(read == change.value || read == -1)
              << change.store << " " << change.key << " read " << read;
        }
      }
      CloseAll();
      EXPECT_EQ(quiet.Count(LogLevel::Warning, ""), 0) << "reopening without the fault";
      EXPECT_EQ(quiet.Count(LogLevel::Error, ""), 0) << "reopening without the fault";
      for (const char* file : {"settings.db", "savefile.db", "protected.db"}) {
        EXPECT_EQ(IntegrityOf(temp.Path() / file), "ok") << file;
      }
      if (HasFailure()) return;  // one broken fault point says enough
    }
    perKind += fmt::format("{}{} {}", perKind.empty() ? "" : ", ", test::FaultKindName(kind),
                           faultPoints - pointsBefore);
  }
  std::printf("fault points tried: %d (%s)\n", faultPoints, perKind.c_str());
  EXPECT_GT(faultPoints, 50);
}

}  // namespace
}  // namespace engine
