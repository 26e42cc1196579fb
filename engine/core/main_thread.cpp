/*
 * Collects posted functions in one list and runs them from another, so that the lock is not held
 * while they run.
 */
#include "engine/core/main_thread.h"

namespace engine {
namespace {
struct QueueState {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::vector<std::function<void()>> running;
};
QueueState& Queue() {
  static QueueState q;
  return q;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
  auto& q = Queue();
  std::lock_guard lock(q.mutex);
  q.pending.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
  auto& q = Queue();
  {
    std::lock_guard lock(q.mutex);
    if (q.pending.empty()) return 0;
    // Work posted by a running function lands in the other list and waits for the next Drain, so
    // the loop below stays valid and ends.
    q.running.swap(q.pending);
  }
  int ran = 0;
  for (auto& work : q.running) {
    work();
    ++ran;
  }
  q.running.clear();
  return ran;
}

int MainThreadQueue::Pending() {
  auto& q = Queue();
  std::lock_guard lock(q.mutex);
  return int(q.pending.size());
}

}  // namespace engine
