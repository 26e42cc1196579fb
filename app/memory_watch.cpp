/*
 * Reads the process's resident size from Linux's /proc and judges its growth over a long run. Tick
 * stores the readings and keeps the baseline and the highest later one; growth() and Describe()
 * derive the verdict from these.
 */
#include "app/memory_watch.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

namespace app {

// The second field of statm is the resident page count: 25600 pages of 4096 bytes give 100 MiB.
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0.0;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void MemoryWatch::Tick(double wallSeconds, double residentMiB) {
  if (wallSeconds < nextSample_) return;
  // Advances by one period, not to the current time, so a late call keeps the schedule and sample
  // i stays due at i periods.
  nextSample_ += def_.sampleEverySeconds;
  samples_.push_back(residentMiB);
  if (wallSeconds < def_.settleSeconds) return;
  const std::size_t index = samples_.size() - 1;
  // Zero means no baseline yet, so a failed reading of 0 leaves the choice to the next sample.
  if (baseline_ == 0.0) {
    baseline_ = residentMiB;
    highestAfter_ = residentMiB;
    baselineSample_ = highestSample_ = index;
    return;
  }
  if (residentMiB <= highestAfter_) return;
  highestAfter_ = residentMiB;
  highestSample_ = index;
}

// Minutes are due times, not the moments of the calls: with 60 s sampling, index 5 is minute 5.
std::string MemoryWatch::Describe() const {
  // Sample i is the one due at i sampling periods from the start.
  auto minute = [&](std::size_t i) { return double(i) * def_.sampleEverySeconds / 60.0; };
  std::string samples;
  for (std::size_t i = 0; i < samples_.size(); ++i)
    samples += fmt::format("{}{:.1f}", i ? ", " : "", samples_[i]);
  const std::string taken = fmt::format("samples every {:.0f} s: {} MiB", def_.sampleEverySeconds, samples);
  if (baseline_ <= 0.0)
    return fmt::format("no sample after the first {:.0f} minutes to judge by ({})", settleMinutes(), taken);
  return fmt::format(
      "resident memory grew by {:.1f} % after the first {:.0f} minutes, at most {:.0f} % allowed: from "
      "{:.1f} MiB (the sample at minute {:g}) to {:.1f} MiB (at minute {:g}); {}",
      growth() * 100.0, settleMinutes(), def_.allowedGrowth * 100.0, baseline_, minute(baselineSample_),
      highestAfter_, minute(highestSample_), taken);
}

// From 200 to 212 MiB is 0.06, above the default allowance of 0.05.
double MemoryWatch::growth() const {
  if (baseline_ <= 0.0) return 0.0;
  return (highestAfter_ - baseline_) / baseline_;
}

}  // namespace app
