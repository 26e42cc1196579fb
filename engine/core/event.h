#pragma once
// Ordered callback lists. Registering appends one entry; unregistering removes the most recently
// added matching entry; raising calls the entries that were registered when the raise began, in
// registration order, even if one of them unregisters another meanwhile (a snapshot, without
// copying). Entries added during a raise run from the next raise on. Raising an empty event does
// nothing. Listeners bound to a component are skipped once the component is gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

template <class... Args>
class Event {
 public:
  // A listener that is a member function of a component (or any Handled): matched on unregister by
  // target and method, skipped while raising once the target is destroyed.
  template <auto Method, class T>
  void Add(T& target) {
    Ref<T> ref(target);
    Push(Key{target.handleSerial(), MethodTag<Method>()}, [ref](Args... args) {
      if (T* t = ref.get()) (t->*Method)(args...);
    });
  }
  template <auto Method, class T>
  void Remove(T& target) {
    Erase(Key{target.handleSerial(), MethodTag<Method>()});
  }

  // A free listener, identified by the token it returns.
  std::uint64_t Add(std::function<void(Args...)> fn) {
    std::uint64_t token = nextToken_++;
    Push(Key{0, token}, std::move(fn));
    return token;
  }
  void Remove(std::uint64_t token) { Erase(Key{0, token}); }

  void Raise(Args... args) {
    if (entries_.empty()) return;
    std::uint64_t raiseStamp = ++stamp_;
    ++raising_;
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Entry* e = entries_[i].get();  // stable while listeners register more entries
      bool registeredBefore = e->added < raiseStamp;
      bool stillRegistered = e->removed == 0 || e->removed > raiseStamp;
      if (registeredBefore && stillRegistered) e->fn(args...);
    }
    if (--raising_ == 0) Compact();
  }

  int Count() const {
    int n = 0;
    for (const auto& e : entries_) n += e->removed == 0 ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& e : entries_)
      if (e->removed == 0) e->removed = ++stamp_;
    if (raising_ == 0) Compact();
  }

 private:
  struct Key {
    std::uint64_t target;
    std::uintptr_t method;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    std::function<void(Args...)> fn;
    std::uint64_t added;
    std::uint64_t removed;  // 0 while registered
  };
  template <auto Method>
  static std::uintptr_t MethodTag() {
    static const char tag = 0;
    return reinterpret_cast<std::uintptr_t>(&tag);
  }

  void Push(Key key, std::function<void(Args...)> fn) {
    std::unique_ptr<Entry> entry;
    if (spare_.empty()) {
      entry = std::make_unique<Entry>();
    } else {  // reuse a released entry, so steady-state register/unregister allocates nothing
      entry = std::move(spare_.back());
      spare_.pop_back();
    }
    *entry = Entry{key, std::move(fn), ++stamp_, 0};
    entries_.push_back(std::move(entry));
  }
  void Erase(Key key) {
    for (auto i = entries_.size(); i-- > 0;) {
      Entry& e = *entries_[i];
      if (e.removed == 0 && e.key == key) {
        e.removed = ++stamp_;
        break;
      }
    }
    if (raising_ == 0) Compact();
  }
  void Compact() {
    auto kept = entries_.begin();
    for (auto& e : entries_) {
      if (e->removed == 0) {
        *kept++ = std::move(e);
      } else {
        e->fn = nullptr;
        spare_.push_back(std::move(e));
      }
    }
    entries_.erase(kept, entries_.end());
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> spare_;
  std::uint64_t stamp_ = 0;
  std::uint64_t nextToken_ = 1;
  int raising_ = 0;
};

}  // namespace engine
