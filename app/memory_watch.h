#pragma once
// The soak run's memory watch: the process's resident memory sampled once a minute of wall time,
// and the verdict on its growth after a settling time (the highest later sample against the first
// one after it).
#include <cstddef>
#include <string>
#include <vector>

namespace app {

// The process's resident memory now, in MiB (0 when it cannot be read).
double ResidentMiB();

struct MemoryWatchDef {
  double sampleEverySeconds = 60.0;
  double settleSeconds = 300.0;  // growth is measured from the first sample at or after this
  double allowedGrowth = 0.05;   // a share of that first sample
};

class MemoryWatch {
 public:
  explicit MemoryWatch(MemoryWatchDef def = {}) : def_(def) {}

  // Takes a sample when one is due at `wallSeconds` since the start; `residentMiB` is the reading.
  void Tick(double wallSeconds, double residentMiB);

  double nextSampleAt() const { return nextSample_; }
  double settleMinutes() const { return def_.settleSeconds / 60.0; }
  double allowedGrowth() const { return def_.allowedGrowth; }
  const std::vector<double>& samplesMiB() const { return samples_; }
  // The first sample after the settling time, or 0 before there is one.
  double baselineMiB() const { return baseline_; }
  // How much the highest sample after the baseline exceeds it, as a share of it (0 without one).
  double growth() const;
  bool grewTooMuch() const { return growth() > def_.allowedGrowth; }
  // What the verdict rests on, naming the samples: the baseline's minute and reading, the highest
  // later one's, the growth against the allowance, and every sample taken.
  std::string Describe() const;

 private:
  MemoryWatchDef def_;
  std::vector<double> samples_;
  double nextSample_ = 0.0;
  double baseline_ = 0.0;
  double highestAfter_ = 0.0;
  std::size_t baselineSample_ = 0;  // indices into samples_
  std::size_t highestSample_ = 0;
};

}  // namespace app
