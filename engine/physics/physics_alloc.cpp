#include "engine/physics/physics_alloc.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace engine::physics {
namespace {

std::atomic<std::uint64_t> allocations{0};

// Bullet's defaults are plain malloc/free, so memory taken before the counter was installed is
// still freed correctly by CountedFree.
void* CountedAlloc(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}

void CountedFree(void* memory) {
  std::free(memory);
}

}  // namespace

void InstallAllocationCounter() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(CountedAlloc, CountedFree); });
}

std::uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace engine::physics
