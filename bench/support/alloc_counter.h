#pragma once
// The heap allocation counts of a benchmark binary. Allocations() counts every call to malloc, calloc
// and realloc in the process (all threads), which is where global operator new, Bullet's and Detour's
// allocators and routine frames all end up; OperatorNewAllocations() counts the calls of global
// operator new and new[] among them. alloc_counter.cpp replaces those functions for the whole
// program: a benchmark links the library bench_alloc_counter to count.
#include <cstdint>

namespace benchsupport {
std::uint64_t Allocations();
std::uint64_t OperatorNewAllocations();
}  // namespace benchsupport
