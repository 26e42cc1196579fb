#pragma once
// Counts every allocation Bullet makes through its aligned allocator hooks, so tests and benchmarks
// can show that queries and trigger updates allocate nothing once warm.
#include <cstdint>

namespace engine::physics {

// Routes Bullet's allocations through a counter. Idempotent; PhysicsWorld calls it on construction.
void InstallAllocationCounter();

// Allocations Bullet has made since the counter was installed (monotonic, all threads).
std::uint64_t AllocationCount();

}  // namespace engine::physics
