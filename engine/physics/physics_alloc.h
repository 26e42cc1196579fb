#pragma once
// Bullet's allocator: small blocks are pooled by size, so that a warm world takes nothing from the
// heap, and every block taken from the heap is counted, so tests and benchmarks can show it.
#include <cstdint>

namespace engine::physics {

// Routes Bullet's allocations through the pool and the counter. Idempotent; PhysicsWorld calls it on
// construction, before Bullet allocates anything.
void InstallAllocationCounter();

// Blocks Bullet has taken from the heap since the pool was installed; blocks handed out again from
// the pool are not counted (monotonic, all threads).
std::uint64_t AllocationCount();

}  // namespace engine::physics
