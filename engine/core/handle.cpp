/*
 * Gives each live object a slot and a serial, so that slots can be reused while serials only rise
 * and an old handle stops matching.
 */
#include "engine/core/handle.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine::detail {

HandleTable& HandleTable::Get() {
  static HandleTable table;
  return table;
}

void HandleTable::Add(Handled& target) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = std::uint32_t(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.target = &target;
  s.serial = nextSerial_++;
  target.index_ = index;
  target.serial_ = s.serial;
}

void HandleTable::Remove(Handled& target) {
  Slot& s = slots_[target.index_];
  // A second call stops here: the first set the slot's serial to 0, or a new object has since
  // taken the slot under another serial.
  if (s.serial != target.serial_) return;
#ifndef NDEBUG
  s.deadSerial = s.serial;
  s.deadName = target.DebugName();
#endif
  s.target = nullptr;
  s.serial = 0;
  free_.push_back(target.index_);
}

std::string HandleTable::DeadName(std::uint32_t index, std::uint64_t serial) const {
  // A recorded name lasts until the slot's next release overwrites it.
  if (index < slots_.size() && slots_[index].deadSerial == serial) return slots_[index].deadName;
  return {};
}

void DeadHandle(std::uint32_t index, std::uint64_t serial, const char* type) {
  std::string name = HandleTable::Get().DeadName(index, serial);
  Log::Errorf("dead handle used: {} '{}' was destroyed (or the handle is empty); test the handle before use",
              type, name.empty() ? "?" : name);
  std::abort();
}

}  // namespace engine::detail
