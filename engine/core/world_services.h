#pragma once
// The service table of one world: at most one service of each type (physics scene, navigation scene,
// audio system, interface state, timers, input ...), made on first use and destroyed with the world,
// in reverse order of creation. It owns the services; it knows nothing about what they do.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// A dense number per service type, handed out on first use. The numbering is process-wide (the same
// type has the same number in every world); the services themselves are not.
std::size_t NextServiceIndex();
template <class T>
std::size_t ServiceIndex() {
  static const std::size_t index = NextServiceIndex();
  return index;
}
}  // namespace detail

class WorldServices {
 public:
  WorldServices() = default;
  ~WorldServices() { Clear(); }
  WorldServices(const WorldServices&) = delete;
  WorldServices& operator=(const WorldServices&) = delete;

  // The service of type T, or null when none was made.
  template <class T>
  T* Find() const {
    const std::size_t index = detail::ServiceIndex<T>();
    return index < slots_.size() ? static_cast<T*>(slots_[index]) : nullptr;
  }

  // Makes the service of type T from `args`. When the type has its service already, that one is
  // returned and `args` go unused: there is never a second one of a type.
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    if (T* existing = Find<T>()) return *existing;
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& service = *made;
    // Made first, recorded second: a constructor may make the services it depends on.
    const std::size_t index = detail::ServiceIndex<T>();
    if (slots_.size() <= index) slots_.resize(index + 1, nullptr);
    slots_[index] = &service;
    owned_.push_back({index, Owner(made.release(), [](void* p) { delete static_cast<T*>(p); })});
    return service;
  }

  // Destroys every service, the newest first. A service's destructor may still find the older ones.
  void Clear() {
    while (!owned_.empty()) {
      Owned last = std::move(owned_.back());
      owned_.pop_back();
      slots_[last.index] = nullptr;  // gone for Find before its destructor runs
      last.service.reset();
    }
  }

  int count() const { return int(owned_.size()); }

 private:
  using Owner = std::unique_ptr<void, void (*)(void*)>;
  struct Owned {
    std::size_t index;
    Owner service;
  };
  std::vector<void*> slots_;  // by type number; null where that type has no service here
  std::vector<Owned> owned_;  // creation order
};

}  // namespace engine
