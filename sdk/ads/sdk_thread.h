#pragma once
// Internal: the simulated networks' own worker thread. Real ad SDKs call back on a thread of their
// own; the simulation raises its callbacks here too, and this thread hands each one to the main loop
// through engine::MainThreadQueue::Post, so nothing of the caller ever runs on it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sdk::ads::detail {

class SdkThread {
 public:
  SdkThread();
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Main thread: moves `batch` (left empty) to the SDK thread, which posts every entry, in order, to
  // the main-thread queue. Returns once all are posted, so the next Drain() sees them: callbacks
  // still cross a real thread, yet which frame they reach stays deterministic.
  void Relay(std::vector<std::function<void()>>& batch);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::function<void()>> inbox_;
  std::uint64_t submitted_ = 0;
  std::uint64_t relayed_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace sdk::ads::detail
