#include "malloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

// glibc's own entry points, which the replacements forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
}

namespace {
std::atomic<std::uint64_t> gMallocs{0};
}

namespace heavyfight {
std::uint64_t MallocCount() {
  return gMallocs.load(std::memory_order_relaxed);
}
}  // namespace heavyfight

// Defined in the executable, these take the place of glibc's for every library it loads.
extern "C" void* malloc(std::size_t size) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* memory, std::size_t size) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(memory, size);
}
