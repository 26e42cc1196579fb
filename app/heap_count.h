#pragma once
// The process's count of heap allocations made through operator new, for the run's frame figures.
// The executable counts them (heap_count_new.cpp replaces the global operator new); a program built
// without that replacement reports that it does not count.
#include <cstdint>

namespace app {

// Allocations so far; meaningful only when HeapCounted().
std::uint64_t HeapAllocations();
bool HeapCounted();

namespace detail {
void CountHeapAllocation();
void MarkHeapCounted();
}  // namespace detail

}  // namespace app
