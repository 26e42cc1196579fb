#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay_run.h"
#include "app/memory_watch.h"

namespace app {
namespace {

// One reading a minute: the first five settle, the sixth is the baseline, later ones count.
TEST(MemoryWatch, GrowthCountsOnlyAfterTheSettlingMinutesAgainstTheFirstSampleAfterThem) {
  struct Case {
    const char* what;
    std::vector<double> everyMinute;
    double growth;
    bool tooMuch;
  };
  const Case cases[] = {
      {"flat", {100, 100, 100, 100, 100, 100, 100, 100}, 0.0, false},
      {"growing while settling", {50, 70, 90, 100, 100, 100, 101, 102}, 0.02, false},
      {"growing past the limit", {100, 100, 100, 100, 100, 100, 103, 106}, 0.06, true},
      {"a peak that came back down", {100, 100, 100, 100, 100, 100, 110, 100}, 0.10, true},
      {"too short to judge", {100, 200, 300}, 0.0, false},
  };
  for (const Case& c : cases) {
    MemoryWatch watch;
    for (std::size_t minute = 0; minute < c.everyMinute.size(); ++minute) {
      watch.Tick(double(minute) * 60.0, c.everyMinute[minute]);
      watch.Tick(double(minute) * 60.0 + 30.0, 1e6);  // between samples: not read
    }
    EXPECT_EQ(watch.samplesMiB(), c.everyMinute) << c.what;
    EXPECT_NEAR(watch.growth(), c.growth, 1e-9) << c.what;
    EXPECT_EQ(watch.grewTooMuch(), c.tooMuch) << c.what;
  }
}

TEST(MemoryWatch, ReadsThisProcessesResidentMemory) {
  EXPECT_GT(ResidentMiB(), 1.0);
}

TEST(FrameFigures, MedianAndNinetyNinthPercentileComeFromTheCountedSteps) {
  FrameFigures figures;
  EXPECT_EQ(figures.PercentileMs(0.5), 0.0);
  for (int i = 0; i < 98; ++i) figures.Add(20e-6);
  figures.Add(1e-3);
  figures.Add(1.0);  // beyond the histogram: counted in its last step
  EXPECT_EQ(figures.steps(), 100u);
  EXPECT_NEAR(figures.PercentileMs(0.5), 0.02, 1e-3);
  EXPECT_NEAR(figures.PercentileMs(0.99), 10.0, 1e-3);
  EXPECT_NEAR(figures.PercentileMs(0.985), 1.0, 1e-3);
}

}  // namespace
}  // namespace app
