#pragma once
// Counts every call to malloc, calloc and realloc in the process (all threads), which is where
// global operator new, Bullet's and Detour's allocators and routine frames all end up.
// malloc_counter.cpp replaces the three functions for the whole program.
#include <cstdint>

namespace heavyfight {
std::uint64_t MallocCount();
}  // namespace heavyfight
