// The kill campaign: a child process writes settings, save-file and protected values in a tight loop
// and reports each write through a pipe once the call has returned true; the parent SIGKILLs it at a
// random moment (during its start-up or amid its writes), then opens the stores itself and checks
// that each file passes SQLite's integrity check, nothing was moved aside or refused, and every
// reported value reads back as written or newer.
//
//   store_kill_campaign [KILLS] [SEED]     (defaults: 1000 kills, seed 1)
#include "engine/core/log.h"
#include "engine/storage/kv_database.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "tests/engine/storage/all_stores.h"
#include "tests/engine/storage/integrity_check.h"
#include "tests/support/temp_folder.h"

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using engine::LogLevel;
namespace fs = std::filesystem;

constexpr int kKeysPerStore = 4;
constexpr const char* kStoreNames[] = {"settings", "save file", "protected"};
constexpr const char* kStoreFiles[] = {"settings.db", "savefile.db", "protected.db"};
constexpr std::uint8_t kWriteFailed = 255;

// What the child sends after each write; far below PIPE_BUF, so it arrives whole or not at all.
struct Report {
  std::uint8_t store;  // 0 settings, 1 save file, 2 protected; kWriteFailed when a write said false
  std::uint8_t key;
  std::int32_t value;
};

std::string Key(int key) {
  return "campaign." + std::to_string(key);
}

bool Write(int store, int key, int value) {
  switch (store) {
    case 0:
      return engine::Settings::SetInt(Key(key), value);
    case 1:
      return engine::SaveFileStore::SetInt(Key(key), value);
    default:
      return engine::ProtectedStore::SetInt(Key(key), value);
  }
}

int Read(int store, int key) {
  switch (store) {
    case 0:
      return engine::Settings::GetInt(Key(key), -1);
    case 1:
      return engine::SaveFileStore::GetInt(Key(key), -1);
    default:
      return engine::ProtectedStore::GetInt(Key(key), -1);
  }
}

using engine::test::CloseAll;
using engine::test::OpenAll;

// The child: values rise from `base`, so a later write of a key always holds a larger value.
[[noreturn]] void WriteUntilKilled(const fs::path& folder, int pipe, int base) {
  engine::Log::SetStderr(false);
  OpenAll(folder);
  for (int i = 0;; ++i) {
    int store = i % 3;
    int key = (i / 3) % kKeysPerStore;
    Report report{static_cast<std::uint8_t>(store), static_cast<std::uint8_t>(key), base + i};
    if (!Write(store, key, report.value)) report.store = kWriteFailed;
    if (write(pipe, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(2);
  }
}

void SleepMicroseconds(long micros) {
  timespec wait{micros / 1'000'000, (micros % 1'000'000) * 1000};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

using ::test::IntegrityOf;

bool AnythingMovedAside(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  }
  return false;
}

struct Tally {
  long acknowledged[3] = {0, 0, 0};
  int killsBeforeFirstWrite = 0;
};

// Opens the stores after a kill and checks them; returns what is wrong, or empty.
std::string CheckAfterKill(const fs::path& folder, const std::map<std::pair<int, int>, int>& reported) {
  for (const char* file : kStoreFiles) {
    if (!fs::exists(folder / file)) continue;  // killed before it was made
    if (auto check = IntegrityOf(folder / file); check != "ok") return std::string(file) + ": " + check;
  }
  engine::LogCapture log;
  OpenAll(folder);
  std::string problem;
  for (const auto& [where, value] : reported) {
    int read = Read(where.first, where.second);
    if (read < value) {
      problem = std::string(kStoreNames[where.first]) + " " + Key(where.second) + " reads " +
                std::to_string(read) + ", but " + std::to_string(value) + " was acknowledged";
      break;
    }
  }
  bool usable = !engine::Settings::Database().ReadOnly() && !engine::Settings::Database().InMemory() &&
                !engine::SaveFileStore::Instance().Database().ReadOnly() &&
                !engine::ProtectedStore::Instance().Database().ReadOnly();
  CloseAll();
  if (!problem.empty()) return problem;
  if (!usable) return "a store opened read-only or in memory";
  if (AnythingMovedAside(folder)) return "a store was moved aside";
  for (const auto& line : log.Lines()) {
    if (line.level != LogLevel::Info) return "the stores logged: " + line.text;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  if (kills < 1) {
    std::fprintf(stderr, "usage: store_kill_campaign [KILLS] [SEED]\n");
    return 2;
  }
  std::optional<testsupport::TempFolder> scratch;
  try {
    scratch.emplace("kill-campaign");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kill campaign: no temporary folder (%s)\n", error.what());
    return 1;
  }
  const fs::path folder = scratch->Path();
  std::mt19937 random(seed);
  std::map<std::pair<int, int>, int> reported;  // (store, key) → highest acknowledged value
  Tally tally;
  auto start = std::chrono::steady_clock::now();
  std::string failure;

  for (int kill = 1; kill <= kills && failure.empty(); ++kill) {
    int ends[2];
    if (pipe(ends) != 0) return 1;
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      close(ends[0]);
      WriteUntilKilled(folder, ends[1], kill * 1'000'000);
    }
    close(ends[1]);
    // A quarter of the kills land anywhere in the start-up (opening, key file, first writes); the
    // rest amid the writes, timed from the first report.
    Report report{};
    bool received = false;
    long acknowledgedBefore = tally.acknowledged[0] + tally.acknowledged[1] + tally.acknowledged[2];
    if (random() % 4 == 0) {
      SleepMicroseconds(static_cast<long>(random() % 15'000));
    } else if (read(ends[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
      received = true;
      SleepMicroseconds(static_cast<long>(random() % 40'000));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) failure = "the child ended on its own (status " + std::to_string(status) + ")";
    // What the child acknowledged before it died: the report already read, then the rest of the pipe.
    std::vector<Report> reports;
    if (received) reports.push_back(report);
    while (read(ends[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report))
      reports.push_back(report);
    for (const auto& acknowledged : reports) {
      if (acknowledged.store == kWriteFailed) {
        failure = "a write in the child reported failure";
        break;
      }
      auto& highest = reported[{acknowledged.store, acknowledged.key}];
      highest = std::max(highest, acknowledged.value);
      ++tally.acknowledged[acknowledged.store];
    }
    close(ends[0]);
    if (!failure.empty()) break;
    if (tally.acknowledged[0] + tally.acknowledged[1] + tally.acknowledged[2] == acknowledgedBefore) {
      ++tally.killsBeforeFirstWrite;
    }
    if (auto problem = CheckAfterKill(folder, reported); !problem.empty()) {
      failure = "after kill " + std::to_string(kill) + ": " + problem;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!failure.empty()) {
    std::fprintf(stderr, "kill campaign FAILED %s\n", failure.c_str());
    return 1;
  }
  std::printf(
      "kill campaign: %d kills in %.1f s (%d before the child's first acknowledged write); acknowledged "
      "writes: %ld settings, %ld save file, %ld protected; after every kill the stores passed the integrity "
      "check and read back every acknowledged value\n",
      kills, seconds, tally.killsBeforeFirstWrite, tally.acknowledged[0], tally.acknowledged[1],
      tally.acknowledged[2]);
  return 0;
}
