#pragma once
// A SQLite file system for tests that passes every call to the default one, except that it fails
// the Nth call of one kind (open, read, write, sync, truncate, delete, taking a lock, mapping or
// locking shared memory) made by the thread that armed it. Registered as the default while it
// lives; one at a time.
#include <string_view>

namespace engine::test {

enum class FaultKind { Open, Read, Write, Sync, Truncate, Delete, Lock, ShmMap, ShmLock };
inline constexpr FaultKind kAllFaultKinds[] = {FaultKind::Open, FaultKind::Read,     FaultKind::Write,
                                               FaultKind::Sync, FaultKind::Truncate, FaultKind::Delete,
                                               FaultKind::Lock, FaultKind::ShmMap,   FaultKind::ShmLock};
std::string_view FaultKindName(FaultKind kind);

class FaultVfs {
 public:
  FaultVfs();
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // From now on, the `nth` call (1 = the next) of `kind` on this thread fails once.
  void Arm(FaultKind kind, int nth);
  void Disarm();
  // Whether the armed fault has happened.
  bool Fired() const;
};

}  // namespace engine::test
