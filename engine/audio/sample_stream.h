#pragma once
// SampleStream: sound made while it plays (a trailer's decoded track), as a ring of mono float
// samples at one rate. One producer thread pushes, the mixer's thread pops; the ring is sized once,
// and neither side allocates, locks or waits. The producer says when nothing more will come.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class SampleStream {
 public:
  // `capacitySamples`: how many samples the ring holds (at least 1); `sampleRateHz`: their rate.
  SampleStream(int capacitySamples, int sampleRateHz);
  SampleStream(const SampleStream&) = delete;
  SampleStream& operator=(const SampleStream&) = delete;

  // Producer side. Push copies as many of `count` samples as fit and answers how many that was.
  int Push(const float* samples, int count);
  int Space() const;
  // Nothing more will be pushed: the stream ends once the ring is drained.
  void Finish() { finished_.store(true, std::memory_order_release); }

  // Consumer side. Pop copies up to `count` samples into `out` and answers how many there were;
  // Skip drops up to `count` samples the same way (playback moved on without rendering).
  int Pop(float* out, int count);
  int Skip(int count);
  int Available() const;
  // Finished and drained.
  bool Ended() const;
  // Samples taken out since the start (popped or skipped).
  std::int64_t Consumed() const { return read_.load(std::memory_order_acquire); }

  int sampleRateHz() const { return sampleRateHz_; }
  int capacity() const { return static_cast<int>(ring_.size()); }

 private:
  int Take(float* out, int count);

  std::vector<float> ring_;
  int sampleRateHz_;
  // Running totals; the ring index is the total modulo the capacity.
  std::atomic<std::int64_t> written_{0};
  std::atomic<std::int64_t> read_{0};
  std::atomic<bool> finished_{false};
};

using SampleStreamRef = std::shared_ptr<SampleStream>;

}  // namespace engine
