#include "engine/core/routine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace detail {
namespace {
// Routine frames are recycled by size class (64-byte steps up to 4 KiB), so starting a routine in
// steady state takes a frame from a free list instead of the heap. Main thread only.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;
struct FrameArena {
  std::array<std::vector<void*>, kClasses> free;
  std::array<std::size_t, kClasses> made{};  // frames of each class taken from the heap so far
  ~FrameArena() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};
FrameArena& Arena() {
  static FrameArena arena;
  return arena;
}
std::size_t ClassOf(std::size_t size) {
  return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  auto& list = Arena().free[c];
  if (list.empty()) {
    // The free list gets room for every frame of its class now, while the heap is in use anyway, so
    // giving a frame back never grows it.
    const std::size_t made = ++Arena().made[c];
    if (list.capacity() < made) list.reserve(std::max(made, 2 * list.capacity()));
    return ::operator new(c* kClassBytes);
  }
  void* p = list.back();
  list.pop_back();
  return p;
}

void FreeRoutineFrame(void* frame, std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  Arena().free[c].push_back(frame);
}

void WaitTime(std::uint32_t slot, WaitKind kind, double seconds) {
  World::Current().WaitTime(slot, kind, seconds);
}
void WaitPhase(std::uint32_t slot, WaitKind kind) {
  World::Current().WaitPhase(slot, kind);
}
bool WaitCondition(std::uint32_t slot, ConditionThunk test, const void* awaiter) {
  return World::Current().WaitCondition(slot, test, awaiter);
}
bool WaitRoutine(std::uint32_t slot, std::uint32_t childSlot, std::uint64_t childSerial) {
  return World::Current().WaitRoutine(slot, childSlot, childSerial);
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() noexcept {
  Log::Error("a timed routine threw an exception; routines must not throw");
  std::abort();
}

bool RoutineHandle::Running() const {
  return World::HasCurrent() && World::Current().RoutineRunning(*this);
}

bool Routine::StartAndAwait::await_suspend(Routine::Handle h) noexcept {
  World& world = World::Current();
  Component* owner = world.RoutineOwner(h.promise().slot);
  if (!owner) return false;
  started = world.StartRoutine(*owner, Name(), std::move(child));
  return detail::WaitRoutine(h.promise().slot, started.slot, started.serial);
}

}  // namespace engine
