#pragma once
// Generation-checked handles. Everything the engine owns and user code may point at (scene objects,
// components) derives from Handled; user code keeps Ref<T>, which answers "no object" once the
// target is destroyed. Serials are unique for the whole process, so a handle never revives.
// Process-wide: the handle table is shared by every world (a handle names its target in any of them).
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Handled;

namespace detail {
class HandleTable {
 public:
  static HandleTable& Get();
  void Add(Handled& target);
  void Remove(Handled& target);
  Handled* Resolve(std::uint32_t index, std::uint64_t serial) const {
    if (serial == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.serial == serial ? s.target : nullptr;
  }
  // The name a destroyed target had, for the dead-handle message (kept in debug builds only).
  std::string DeadName(std::uint32_t index, std::uint64_t serial) const;

 private:
  struct Slot {
    Handled* target = nullptr;
    std::uint64_t serial = 0;
    std::uint64_t deadSerial = 0;
    std::string deadName;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::uint64_t nextSerial_ = 1;
};
[[noreturn]] void DeadHandle(std::uint32_t index, std::uint64_t serial, const char* type);
}  // namespace detail

class Handled {
 public:
  Handled() { detail::HandleTable::Get().Add(*this); }
  virtual ~Handled() { detail::HandleTable::Get().Remove(*this); }
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;

  std::uint32_t handleIndex() const { return index_; }
  // Ends this target's handles. Most-derived destructors call it first, so the dead-handle message
  // can still ask DebugName(); the base destructor calls it again, harmlessly.
  void ReleaseHandle() { detail::HandleTable::Get().Remove(*this); }
  std::uint64_t handleSerial() const { return serial_; }
  // What a dead-handle message calls this target.
  virtual std::string DebugName() const { return "object"; }

 private:
  friend class detail::HandleTable;
  std::uint32_t index_ = 0;
  std::uint64_t serial_ = 0;
};

// A weak, generation-checked reference. Null when default-constructed or when the target is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) {        // NOLINT(google-explicit-constructor)
    if (target) Bind(*target);
  }
  Ref(T& target) { Bind(target); }  // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
      : index_(other.index_), serial_(other.serial_) {}  // NOLINT

  // The target, or nullptr once it is destroyed.
  T* get() const {
    Handled* h = detail::HandleTable::Get().Resolve(index_, serial_);
    return h ? static_cast<T*>(h) : nullptr;
  }
  bool IsValid() const { return get() != nullptr; }
  explicit operator bool() const { return IsValid(); }

  // Using a dead handle is a programming error: it stops with a message naming the object.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  // Downcast to a more derived type; null when the target is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void Reset() { index_ = 0, serial_ = 0; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.serial_ == b.serial_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsValid(); }

 private:
  template <class U>
  friend class Ref;
  void Bind(T& target) {
    const Handled& h = target;
    index_ = h.handleIndex();
    serial_ = h.handleSerial();
  }
  T* Checked() const {
    T* p = get();
    if (!p) detail::DeadHandle(index_, serial_, typeid(T).name());
    return p;
  }

  std::uint32_t index_ = 0;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
