#pragma once
// Test helper: runs the main-thread queue until a condition holds, for answers that come from a
// worker thread or a loopback server. The limit only keeps a broken build from hanging; it is far
// above any answer's real time and no test measures time with it.
#include "engine/core/main_thread.h"

#include <chrono>
#include <thread>

namespace sdk::testing {

template <typename Predicate>
bool DrainUntil(Predicate done, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace sdk::testing
