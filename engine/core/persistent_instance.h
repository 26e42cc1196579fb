#pragma once
// The start-up of a persistent singleton component: the first live instance of its kind stays for
// the whole run (its object survives scene loads), and a duplicate brought in later removes its own
// object. The component keeps its own static handle; this owns only what happens at its creation.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// Makes `self` the live `instance` and marks its object to survive scene loads.
template <class T>
void MakePersistentInstance(Ref<T>& instance, T& self) {
  instance = Ref<T>(self);
  self.world().DontDestroyOnLoad(self.object());
}

// Call from the component's creation callback. While `instance` is still live, `self` is a
// duplicate: its object is destroyed (at the end of the frame, so the caller's remaining steps still
// run) and the answer is false. Otherwise `self` becomes the persistent instance and the answer is true.
template <class T>
bool ClaimPersistentInstance(Ref<T>& instance, T& self) {
  if (instance) {
    self.world().Destroy(self.object());
    return false;
  }
  MakePersistentInstance(instance, self);
  return true;
}

}  // namespace engine
