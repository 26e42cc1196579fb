#pragma once
// Timed routines: resumable functions owned by a component, written as C++20 coroutines.
//
//   engine::Routine CreateEnemy(...) {
//     SpawnGroup(a);
//     co_await engine::WaitForSeconds(0.2f);
//     SpawnGroup(b);
//   }
//   StartRoutine("CreateEnemy", CreateEnemy(...));
//
// A started routine runs synchronously until its first wait. Waits: game seconds (0 or less means
// the next frame), real seconds, the next frame, the end of the frame, a condition, or another
// routine to its end. Routines end when stopped (by name, by handle or all of a component), when
// the owner's object is deactivated or destroyed, and when the owner is destroyed; a routine's
// frame never outlives its owner. Frames come from a recycling arena, so a routine started in
// steady state allocates nothing (the arena is process-wide, shared by every world).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size);

enum class WaitKind : std::uint8_t { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Condition, Routine };

using ConditionThunk = bool (*)(const void* awaiter);

// The scheduler's side, called by the awaiters below (main thread only).
void WaitTime(std::uint32_t slot, WaitKind kind, double seconds);
void WaitPhase(std::uint32_t slot, WaitKind kind);
// Returns false when the condition holds already (the caller then does not suspend), unless the
// routine was stopped: a stopped routine always suspends, and so ends at that wait.
bool WaitCondition(std::uint32_t slot, ConditionThunk test, const void* awaiter);
// Returns false when the awaited routine is already over (the caller then does not suspend),
// unless the routine was stopped, as above.
bool WaitRoutine(std::uint32_t slot, std::uint32_t childSlot, std::uint64_t childSerial);
}  // namespace detail

// The coroutine type of a timed routine. A Routine that is never started is destroyed unrun.
class Routine {
 public:
  struct promise_type {
    std::uint32_t slot = 0xFFFFFFFFu;  // scheduler slot once started

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) { detail::FreeRoutineFrame(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return bool(handle_); }
  // Hands the frame to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await SomeRoutine(): starts it, owned by the awaiting routine's owner, and waits for its end.
  struct StartAndAwait;
  StartAndAwait operator co_await() &&;

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies one started routine; stays safe to use after the routine ended.
struct RoutineHandle {
  std::uint32_t slot = 0xFFFFFFFFu;
  std::uint64_t serial = 0;
  bool IsNull() const { return serial == 0; }  // never set (a routine that did not start)
  bool Running() const;                        // still running in the current world
  explicit operator bool() const { return !IsNull(); }

  // co_await handle: waits until that routine has ended. The scheduler decides (a stopped routine
  // must end here even when the awaited one is already over).
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) const noexcept {
    return detail::WaitRoutine(h.promise().slot, slot, serial);
  }
  void await_resume() const noexcept {}
};

struct Routine::StartAndAwait {
  Routine child;
  RoutineHandle started;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
inline Routine::StartAndAwait Routine::operator co_await() && {
  return StartAndAwait{std::move(*this), {}};
}

// Waits `seconds` of game time; 0 or less resumes next frame.
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::WaitTime(h.promise().slot, detail::WaitKind::Seconds, seconds);
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real (unscaled) time.
struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::WaitTime(h.promise().slot, detail::WaitKind::RealSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::WaitPhase(h.promise().slot, detail::WaitKind::NextFrame);
  }
  void await_resume() const noexcept {}
};

// Resumes at the end of this frame (after drawing), or of the next one when asked during it.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::WaitPhase(h.promise().slot, detail::WaitKind::EndOfFrame);
  }
  void await_resume() const noexcept {}
};

// Resumes once `test()` holds, checked in each frame's routine phase; no wait when it holds already.
template <class F>
struct WaitUntil {
  // GCC 12 destroys the temporaries of a co_await expression twice when the routine is destroyed
  // while suspended there; a predicate that owns resources (a shared_ptr, a string) would be freed
  // twice. Capture pointers or plain values instead.
  static_assert(std::is_trivially_destructible_v<F>,
                "WaitUntil predicates must be trivially destructible: capture pointers or plain values");
  mutable F test;  // a predicate may keep state between checks
  explicit WaitUntil(F f) : test(std::move(f)) {}
  // The scheduler tests once here (no wait when it holds already, unless the routine was stopped).
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) const noexcept {
    return detail::WaitCondition(h.promise().slot, &Check, this);
  }
  void await_resume() const noexcept {}
  static bool Check(const void* self) { return static_cast<const WaitUntil*>(self)->Test(); }
  bool Test() const { return test(); }
};

}  // namespace engine
