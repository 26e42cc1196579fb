#include "engine/physics/physics_alloc.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace engine::physics {
namespace {

// Bullet frees and retakes small blocks all the time once warm (broadphase tree nodes when a proxy
// moves between its trees or is re-inserted, pair cache entries), and keeps at most one spare node
// itself. Blocks up to kClasses * kClassBytes are kept on free lists by size class instead of going
// back to the heap, so a warm world stops allocating; larger ones come and go as before. Pooled
// memory is kept for the process (it is bounded by the largest working set).
constexpr std::size_t kHeader = 16;  // keeps malloc's 16-byte alignment for the block Bullet gets
constexpr std::size_t kClassBytes = 32;
constexpr std::size_t kClasses = 16;  // up to 480 bytes
constexpr std::uint32_t kMagic = 0x6f737379u;
constexpr std::uint32_t kUnpooled = 0xffffffffu;

struct Header {
  std::uint32_t magic;
  std::uint32_t sizeClass;  // kUnpooled for blocks from the heap directly
};
struct FreeBlock {
  FreeBlock* next;
};

std::atomic<std::uint64_t> allocations{0};
std::mutex poolMutex;
FreeBlock* freeLists[kClasses] = {};

void* FromHeap(std::size_t bytes, std::uint32_t sizeClass) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes + kHeader));
  if (!raw) return nullptr;
  *reinterpret_cast<Header*>(raw) = {kMagic, sizeClass};
  return raw + kHeader;
}

void* PooledAlloc(size_t size) {
  const std::size_t sizeClass = size == 0 ? 1 : (size + kClassBytes - 1) / kClassBytes;
  if (sizeClass >= kClasses) return FromHeap(size, kUnpooled);
  {
    std::lock_guard lock(poolMutex);
    if (FreeBlock* block = freeLists[sizeClass]) {
      freeLists[sizeClass] = block->next;
      return block;
    }
  }
  return FromHeap(sizeClass * kClassBytes, std::uint32_t(sizeClass));
}

void PooledFree(void* memory) {
  if (!memory) return;
  auto* raw = static_cast<unsigned char*>(memory) - kHeader;
  const Header header = *reinterpret_cast<const Header*>(raw);
  if (header.magic != kMagic || header.sizeClass == kUnpooled) {
    std::free(header.magic == kMagic ? raw : memory);  // not ours: taken before the pool was installed
    return;
  }
  std::lock_guard lock(poolMutex);
  auto* block = static_cast<FreeBlock*>(memory);
  block->next = freeLists[header.sizeClass];
  freeLists[header.sizeClass] = block;
}

}  // namespace

void InstallAllocationCounter() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(PooledAlloc, PooledFree); });
}

std::uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace engine::physics
