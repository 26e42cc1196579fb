#pragma once
// Heap allocations made through global operator new since the program started (all threads).
#include <cstdint>

std::uint64_t HeapAllocationCount();
