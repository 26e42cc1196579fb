#pragma once
// Counts every allocation Recast and Detour make through their allocator hooks, so tests and
// benchmarks can show that path queries and crowd updates allocate nothing once warm.
#include <cstdint>

namespace engine::nav {

// Routes Recast's and Detour's allocations through a counter. Idempotent; the navigation classes
// call it on construction.
void InstallAllocationCounter();

// Allocations Recast and Detour have made since the counter was installed (monotonic, all threads).
std::uint64_t AllocationCount();

}  // namespace engine::nav
