/*
 * Checks that values written through the three stores outlive a writer that is killed with no
 * chance to close them. A forked child opens the stores in a temporary folder, writes, sends one
 * byte through a pipe and sleeps. The parent waits for that byte, kills and reaps the child, then
 * opens the same folder and compares. The parent opens no store before the fork, so the two
 * processes share none.
 */
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace engine {
namespace {

using namespace std::chrono_literals;

constexpr int kWrites = 200;
const DateTime kFocusLost = DateTime(1'766'480'633'000'000us);

// Runs in the child: every write below has returned before the parent is told to kill.
[[noreturn]] void WriteThenWaitToBeKilled(const std::filesystem::path& folder, int readyPipe) {
  Settings::Open(folder);
  SaveFileStore::Open(folder);
  ProtectedStore::Open(folder);
  for (int i = 0; i < kWrites; ++i) Settings::SetInt("key" + std::to_string(i), i * 7);
  Settings::SetString("last", "acknowledged");
  SaveFileStore::SetDateTime("LoseFocusTime", kFocusLost);
  ProtectedStore::SetBool("AdsRemoved", true);
  char ready = 1;
  if (write(readyPipe, &ready, 1) != 1) _exit(2);
  for (;;) pause();
}

TEST(StoreDurability, AcknowledgedWritesSurviveSigkillOfTheWriter) {
  test::TempFolder temp;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    WriteThenWaitToBeKilled(temp.Path(), pipeEnds[1]);
  }
  // The parent must drop its copy of the write end: if the child died early, read would otherwise
  // block forever instead of returning 0.
  close(pipeEnds[1]);
  char ready = 0;
  bool childWrote = read(pipeEnds[0], &ready, 1) == 1;
  close(pipeEnds[0]);
  kill(child, SIGKILL);
  int status = 0;
  // Reaping comes before the assertions, so a failed one leaves no zombie, and before the
  // reopening, so the child's file locks are gone.
  waitpid(child, &status, 0);
  ASSERT_TRUE(childWrote);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  Settings::Open(temp.Path());
  SaveFileStore::Open(temp.Path());
  ProtectedStore::Open(temp.Path());
  for (int i = 0; i < kWrites; ++i) EXPECT_EQ(Settings::GetInt("key" + std::to_string(i), -1), i * 7) << i;
  EXPECT_EQ(Settings::GetString("last"), "acknowledged");
  EXPECT_EQ(SaveFileStore::GetDateTime("LoseFocusTime"), kFocusLost);
  EXPECT_TRUE(ProtectedStore::GetBool("AdsRemoved", false));
  ProtectedStore::Close();
  SaveFileStore::Close();
  Settings::Close();
}

}  // namespace
}  // namespace engine
