/*
 * Runs a worker that forwards batches of callbacks to the main-thread queue, with Relay blocking
 * its caller until the batch is through.
 */
#include "sdk/ads/sdk_thread.h"

#include "engine/core/main_thread.h"

namespace sdk::ads::detail {

SdkThread::SdkThread() : thread_([this] { Run(); }) {}

SdkThread::~SdkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SdkThread::Relay(std::vector<std::function<void()>>& batch) {
  if (batch.empty()) return;
  std::unique_lock lock(mutex_);
  // The previous Relay waited for its batch to be taken, so inbox_ is empty here and batch comes
  // back empty.
  inbox_.swap(batch);
  std::uint64_t ticket = ++submitted_;
  wake_.notify_all();
  wake_.wait(lock, [&] { return relayed_ >= ticket; });
}

void SdkThread::Run() {
  std::vector<std::function<void()>> work;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || relayed_ != submitted_; });
    if (relayed_ == submitted_) return;  // stopping with nothing left to relay
    work.swap(inbox_);
    std::uint64_t ticket = submitted_;
    lock.unlock();
    // Posted without holding mutex_; relayed_ advances only afterwards, which releases Relay.
    for (auto& callback : work) engine::MainThreadQueue::Post(std::move(callback));
    work.clear();
    lock.lock();
    relayed_ = ticket;
    wake_.notify_all();
  }
}

}  // namespace sdk::ads::detail
