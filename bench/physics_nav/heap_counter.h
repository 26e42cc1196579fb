#pragma once
// Heap allocations made through global operator new since the program started (all threads);
// heap_counter.cpp replaces the global allocation functions to count them.
#include <cstdint>

std::uint64_t HeapAllocationCount();
