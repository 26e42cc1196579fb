#include "app/memory_watch.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace app {

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0.0;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void MemoryWatch::Tick(double wallSeconds, double residentMiB) {
  if (wallSeconds < nextSample_) return;
  nextSample_ += def_.sampleEverySeconds;
  samples_.push_back(residentMiB);
  if (wallSeconds < def_.settleSeconds) return;
  if (baseline_ == 0.0) {
    baseline_ = residentMiB;
    highestAfter_ = residentMiB;
    return;
  }
  highestAfter_ = std::max(highestAfter_, residentMiB);
}

double MemoryWatch::growth() const {
  if (baseline_ <= 0.0) return 0.0;
  return (highestAfter_ - baseline_) / baseline_;
}

}  // namespace app
