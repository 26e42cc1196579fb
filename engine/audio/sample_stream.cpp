/*
 * Passes samples through a ring between two threads, each side storing only its own running total
 * with release after touching the ring and loading the other's with acquire, so a slot is filled
 * or emptied before the other side counts it.
 */
#include "engine/audio/sample_stream.h"

#include <algorithm>

namespace engine {

SampleStream::SampleStream(int capacitySamples, int sampleRateHz)
    : ring_(static_cast<std::size_t>(std::max(1, capacitySamples))), sampleRateHz_(sampleRateHz) {}

int SampleStream::Space() const {
  return capacity() -
         static_cast<int>(written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

int SampleStream::Available() const {
  return static_cast<int>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
}

bool SampleStream::Ended() const {
  // The flag first: a push made before Finish is then seen by Available.
  return finished_.load(std::memory_order_acquire) && Available() == 0;
}

int SampleStream::Push(const float* samples, int count) {
  const std::int64_t written = written_.load(std::memory_order_relaxed);
  // The consumer can only free slots meanwhile, so this count stays valid during the copy.
  const int n = std::clamp(count, 0, Space());
  const std::size_t size = ring_.size();
  // With capacity 8 and 6 written, four samples go to slots 6, 7, 0 and 1.
  for (int i = 0; i < n; ++i) ring_[static_cast<std::size_t>(written + i) % size] = samples[i];
  written_.store(written + n, std::memory_order_release);
  return n;
}

int SampleStream::Take(float* out, int count) {
  const std::int64_t read = read_.load(std::memory_order_relaxed);
  const int n = std::clamp(count, 0, Available());
  const std::size_t size = ring_.size();
  // With a null out the total moves on without a copy.
  if (out)
    for (int i = 0; i < n; ++i) out[i] = ring_[static_cast<std::size_t>(read + i) % size];
  read_.store(read + n, std::memory_order_release);
  return n;
}

int SampleStream::Pop(float* out, int count) {
  return Take(out, count);
}

int SampleStream::Skip(int count) {
  return Take(nullptr, count);
}

}  // namespace engine
