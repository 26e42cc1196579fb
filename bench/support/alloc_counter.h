#pragma once
// Counts heap allocations made through global operator new / new[] in a benchmark binary. Include
// it in exactly one translation unit of the binary (it defines the replacement operators); other
// files read the count through alloc_count.h.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose; GCC cannot see that once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace benchsupport {
inline std::atomic<long> gAllocations{0};
inline long Allocations() {
  return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace benchsupport

void* operator new(std::size_t size) {
  benchsupport::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  benchsupport::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
