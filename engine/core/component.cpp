/*
 * Forwards a component's enable, routine and delayed-call requests to the world its object belongs
 * to, passing the component itself along as the owner. The forwarding functions reach the world
 * through the object pointer without a null test, so the component must be attached before they
 * are called.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// A component that was never attached has no world to tell, hence the null test. Otherwise the
// object must still be alive here, because the world is reached through it.
Component::~Component() {
  ReleaseHandle();
  if (object_) object_->world().ComponentGone(*this);
}

Transform& Component::transform() const {
  return object_->transform();
}
World& Component::world() const {
  return object_->world();
}

void Component::SetEnabled(bool enabled) {
  object_->world().SetComponentEnabled(*this, enabled);
}

const MessageTable& Component::Messages() const {
  static const MessageTable none;
  return none;
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler returns malloc'd memory, so the deleter is free. If demangling fails, the raw
  // type name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string Component::DebugName() const {
  // Dereferencing this makes typeid yield the derived class, not Component.
  std::string n = TypeName(typeid(*this));
  if (object_) n += " on '" + object_->name() + "'";
  return n;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return world().StartRoutine(*this, Name(), std::move(routine));
}
RoutineHandle Component::StartRoutine(Name name, Routine routine) {
  return world().StartRoutine(*this, name, std::move(routine));
}
void Component::StopRoutine(Name name) {
  world().StopRoutines(*this, name, false);
}
void Component::StopRoutine(RoutineHandle handle) {
  world().StopRoutine(*this, handle);
}
void Component::StopAllRoutines() {
  // The true flag marks the request for all routines; stopping by name passes false.
  world().StopRoutines(*this, Name(), true);
}
int Component::RunningRoutines(Name name) const {
  return world().RunningRoutines(*this, name);
}

void Component::Invoke(Name method, float seconds) {
  world().Invoke(*this, method, seconds);
}
void Component::CancelInvoke() {
  world().CancelInvoke(*this, Name(), true);
}
void Component::CancelInvoke(Name method) {
  world().CancelInvoke(*this, method, false);
}
bool Component::IsInvoking(Name method) const {
  return world().IsInvoking(*this, method);
}

}  // namespace engine
