#include <gtest/gtest.h>

#include <string>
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
    const char* verdict;  // part of what the verdict says
  };
  const Case cases[] = {
      {"flat",
       {100, 100, 100, 100, 100, 100, 100, 100},
       0.0,
       false,
       "grew by 0.0 % after the first 5 minutes, at most 5 % allowed: from 100.0 MiB (the sample at minute "
       "5) to 100.0 MiB (at minute 5)"},
      {"growing while settling",
       {50, 70, 90, 100, 100, 100, 101, 102},
       0.02,
       false,
       "from 100.0 MiB (the sample at minute 5) to 102.0 MiB (at minute 7); samples every 60 s: 50.0, 70.0, "
       "90.0, 100.0, 100.0, 100.0, 101.0, 102.0 MiB"},
      {"growing past the limit", {100, 100, 100, 100, 100, 100, 103, 106}, 0.06, true, "grew by 6.0 %"},
      {"a peak that came back down",
       {100, 100, 100, 100, 100, 100, 110, 100},
       0.10,
       true,
       "to 110.0 MiB (at minute 6)"},
      {"too short to judge",
       {100, 200, 300},
       0.0,
       false,
       "no sample after the first 5 minutes to judge by (samples every 60 s: 100.0, 200.0, 300.0 MiB)"},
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
    EXPECT_NE(watch.Describe().find(c.verdict), std::string::npos) << c.what << ": " << watch.Describe();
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

// A soak keeps each arena's plays added up, not every play: the ends counted by kind, the figures
// summed, and the accuracy over all the shots rather than an average of the plays' accuracies.
TEST(ArenaTotals, AddUpAnArenasPlaysWithTheirEndsCounted) {
  ArenaTotals totals;
  EXPECT_EQ(ArenaTotalsJson(totals)["plays"], 0);
  EXPECT_EQ(ArenaTotalsJson(totals)["accuracy"], 0.0);
  const ArenaPlay plays[] = {
      {"Bridge", "won", 12, true, 0, 0, 170, 40, 400, 300, 800.0},
      {"Bridge", "gameOver", 6, false, 2, 1, 60, 10, 100, 0, 300.0},
      {"Bridge", "won", 12, true, 1, 1, 176, 50, 500, 200, 900.0},
  };
  for (const ArenaPlay& play : plays) totals.Add(play);
  const nlohmann::json json = ArenaTotalsJson(totals);
  EXPECT_EQ(json["arena"], "Bridge");
  EXPECT_EQ(json["plays"], 3);
  EXPECT_EQ(json["wins"], 2);
  EXPECT_EQ(json["ends"], nlohmann::json({{"won", 2}, {"gameOver", 1}}));
  EXPECT_EQ(json["levelsPassed"], 30);
  EXPECT_EQ(json["deaths"], 3);
  EXPECT_EQ(json["continues"], 2);
  EXPECT_EQ(json["kills"], 406);
  EXPECT_EQ(json["headshots"], 100);
  EXPECT_EQ(json["shotsFired"], 1000);
  EXPECT_DOUBLE_EQ(json["accuracy"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(json["gameSeconds"].get<double>(), 2000.0);
  EXPECT_FALSE(json.contains("end")) << "one play's end means nothing for the sum";
}

}  // namespace
}  // namespace app
