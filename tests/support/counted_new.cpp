/*
 * Replaces the plain, array and nothrow forms of operator new, which all go through Counted, and
 * pairs them with deletes that call free. The throwing forms add only the bad_alloc on top.
 */
#include "tests/support/counted_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Initialised at compile time, so allocations made by static constructors are counted too.
std::atomic<long> gNewCalls{0};

void* Counted(std::size_t size) noexcept {
  // Relaxed is enough, as no other data is published through the counter. Failed allocations count
  // as well.
  gNewCalls.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so a zero size asks for one
  // byte.
  return std::malloc(size ? size : 1);
}
void* CountedOrThrow(std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

long testsupport::NewCalls() {
  return gNewCalls.load(std::memory_order_relaxed);
}

// The replacements pair malloc with free on purpose; GCC cannot see that once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  return CountedOrThrow(size);
}
void* operator new[](std::size_t size) {
  return CountedOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
