#pragma once
// The heap allocation count of a benchmark binary, readable from any of its files. One file of the
// binary includes alloc_counter.h, which replaces the global operator new to count into it.
#include <atomic>

namespace benchsupport {
inline std::atomic<long> gAllocations{0};
inline long Allocations() {
  return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace benchsupport
