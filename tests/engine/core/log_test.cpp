#include "engine/core/log.h"
#include "engine/core/main_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

TEST(Log, CaptureRecordsLevelsAndTexts) {
  LogCapture capture;
  Log::Info("arena loaded");
  Log::Warningf("cover point {} is off the mesh", 12);
  Log::Error("store unreadable");
  EXPECT_EQ(capture.Count(LogLevel::Info, "arena"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "cover point 12"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_FALSE(capture.Contains("nothing like this"));
}

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnDrainInOrder) {
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) MainThreadQueue::Post([&order, i] { order.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(MainThreadQueue::Drain(), 3);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(MainThreadQueue::Drain(), 0);
}

}  // namespace
}  // namespace engine
