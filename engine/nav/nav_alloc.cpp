#include "engine/nav/nav_alloc.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace engine::nav {
namespace {

std::atomic<std::uint64_t> allocations{0};

// Both libraries default to malloc/free, so memory taken before the counter was installed is still
// freed correctly by CountedFree.
void* CountedAlloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void* CountedDetourAlloc(std::size_t size, dtAllocHint) {
  return CountedAlloc(size);
}
void* CountedRecastAlloc(std::size_t size, rcAllocHint) {
  return CountedAlloc(size);
}
void CountedFree(void* memory) {
  std::free(memory);
}

}  // namespace

void InstallAllocationCounter() {
  static std::once_flag once;
  std::call_once(once, [] {
    dtAllocSetCustom(CountedDetourAlloc, CountedFree);
    rcAllocSetCustom(CountedRecastAlloc, CountedFree);
  });
}

std::uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace engine::nav
