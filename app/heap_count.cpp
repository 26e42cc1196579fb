/*
 * Two process-wide atomics hold the allocation count and whether counting is on; relaxed order
 * suffices because neither publishes other data.
 */
#include "app/heap_count.h"

#include <atomic>

namespace app {
namespace {
// Constant-initialised, so allocations during static initialisation already count.
std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> counted{false};
}  // namespace

std::uint64_t HeapAllocations() {
  return allocations.load(std::memory_order_relaxed);
}
bool HeapCounted() {
  return counted.load(std::memory_order_relaxed);
}

namespace detail {
void CountHeapAllocation() {
  allocations.fetch_add(1, std::memory_order_relaxed);
}
void MarkHeapCounted() {
  counted.store(true, std::memory_order_relaxed);
}
}  // namespace detail

}  // namespace app
