#pragma once
// AidRing: a fixed number of the newest events of one kind, kept in place. Pushing onto a full ring
// drops the oldest; nothing allocates after construction, so a fight can fill it every frame.
#include <array>
#include <cstddef>

namespace game {

template <class T, std::size_t Capacity>
class AidRing {
  static_assert(Capacity > 0, "a ring holds at least one event");

 public:
  static constexpr std::size_t capacity() { return Capacity; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void Push(const T& event) {
    slots_[next_] = event;
    next_ = (next_ + 1) % Capacity;
    if (size_ < Capacity) ++size_;
  }
  void Clear() {
    size_ = 0;
    next_ = 0;
  }
  // The `age`-th newest event: 0 is the last pushed, size() - 1 the oldest kept.
  const T& Newest(std::size_t age) const { return slots_[(next_ + Capacity - 1 - age) % Capacity]; }

 private:
  std::array<T, Capacity> slots_{};
  std::size_t next_ = 0;  // where the next push goes
  std::size_t size_ = 0;
};

}  // namespace game
