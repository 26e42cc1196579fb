/*
 * Checks how the analytics folder is tested for use and how the answer is delivered. Check does
 * the work directly and returns a status; CheckAndFix passes its status to a callback through the
 * main-thread queue. The queue is shared by the whole process, so the tests that count or await
 * tasks empty it first.
 */
#include "sdk/analytics/dependency_check.h"

#include "drain_until.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace sdk::analytics {
namespace {

using sdk::testing::DrainUntil;
using sdk::testing::TempFolder;

TEST(DependencyCheck, CreatesAMissingFolderAndNamesWhatStopsIt) {
  TempFolder temp;
  sdk::testing::WriteText(temp / "file", "in the way");
  struct Case {
    std::filesystem::path folder;
    DependencyStatus expected;
  };
  // A plain file fails both as the parent of the folder and as the folder itself, and an empty
  // path is invalid before the disk matters.
  const Case cases[] = {
      {.folder = temp / "data/analytics", .expected = DependencyStatus::Available},
      {.folder = temp / "file/analytics", .expected = DependencyStatus::UnavailableMissingFolder},
      {.folder = temp / "file", .expected = DependencyStatus::UnavailableMissingFolder},
      {.folder = {}, .expected = DependencyStatus::UnavailableInvalid},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(FolderDependencyChecker::Check(c.folder), c.expected) << c.folder;
    // The capture is new for each case, so a failure must log exactly one error and a success
    // none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.expected == DependencyStatus::Available ? 0 : 1)
        << c.folder;
  }
  EXPECT_TRUE(std::filesystem::is_directory(temp / "data/analytics"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "data/analytics"), {}), 0)
      << "the probe file is left behind";
}

TEST(DependencyCheck, AnswersOnTheMainThreadThroughTheQueue) {
  engine::MainThreadQueue::Drain();
  TempFolder temp;
  std::optional<DependencyStatus> folderAnswer, nullAnswer;
  FolderDependencyChecker checker(temp / "analytics");
  NullDependencyChecker null;
  checker.CheckAndFix([&](DependencyStatus status) { folderAnswer = status; });
  null.CheckAndFix([&](DependencyStatus status) { nullAnswer = status; });
  // Nothing has been drained yet, so neither callback may have run, even if the worker has already
  // finished.
  EXPECT_FALSE(folderAnswer);
  EXPECT_FALSE(nullAnswer);
  // One drain might come too early, since the folder answer is posted by a worker at a time the
  // test can't know.
  ASSERT_TRUE(DrainUntil([&] { return folderAnswer && nullAnswer; }));
  EXPECT_EQ(*folderAnswer, DependencyStatus::Available);
  EXPECT_EQ(*nullAnswer, DependencyStatus::UnavailableDisabled);
}

TEST(DependencyCheck, DestroyedCheckersDropTheirAnswers) {
  engine::MainThreadQueue::Drain();
  TempFolder temp;
  bool answered = false;
  {
    FolderDependencyChecker checker(temp / "analytics");
    NullDependencyChecker null;
    checker.CheckAndFix([&](DependencyStatus) { answered = true; });
    null.CheckAndFix([&](DependencyStatus) { answered = true; });
  }  // the folder checker joins its worker, so its answer is already posted
  // Both queued tasks still run and are counted, but they find their checkers gone and leave the
  // callbacks alone.
  EXPECT_EQ(engine::MainThreadQueue::Drain(), 2);
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace sdk::analytics
