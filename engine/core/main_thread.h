#pragma once
// The main-thread queue: worker threads (web requests, simulated SDK callbacks) post work here and the
// frame loop runs it on the main thread at the start of the next frame. Nothing else is thread-safe.
// Process-wide: one queue, drained by whichever world steps next.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  // Any thread. The function runs on the main thread during a later Drain().
  static void Post(std::function<void()> work);
  // Main thread: runs everything posted so far, in posting order. Returns how many ran.
  static int Drain();
  // Number of posted, not yet run, entries (any thread).
  static int Pending();
};

}  // namespace engine
