#pragma once
// Components: the behaviours on scene objects, with the engine's lifecycle (creation, enable, first
// frame, every frame, late, disable, destruction; the order is documented in world.h), timed
// routines, delayed calls by method name and named messages.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/core/handle.h"
#include "engine/core/message.h"
#include "engine/core/name.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Transform;
class World;

// A readable (demangled) type name, for messages.
std::string TypeName(const std::type_info& type);

class Component : public Handled {
 public:
  Component() = default;
  ~Component() override;

  Object& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  // Disabling runs the disable callback and stops the every-frame callbacks; routines keep running.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  // The named operations this class answers (see message.h). None by default.
  virtual const MessageTable& Messages() const;
  std::string DebugName() const override;

  // Timed routines owned by this component. A named routine can be stopped by name.
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(Name name, Routine routine);
  // Ends every running instance of that name on this component, the caller included (it ends at its
  // next wait; the code up to that wait still runs).
  void StopRoutine(Name name);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  int RunningRoutines(Name name) const;

  // Calls the named operation (one without an argument, from Messages()) once after `seconds` of
  // game time, unless this component is destroyed first.
  void Invoke(Name method, float seconds);
  void CancelInvoke();
  void CancelInvoke(Name method);
  bool IsInvoking(Name method) const;

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // A class that does not override these has nothing to do each frame: the first call tells the
  // world so, and it stops calling them (colliders, sources and most level geometry cost nothing).
  virtual void OnUpdate() { noUpdate_ = true; }
  virtual void OnLateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;  // the owning object; set when attached, outlives the component
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // enable ran without a matching disable
  bool startQueued_ = false;
  bool destroying_ = false;  // Destroy() was called (or its object goes)
  bool destroyed_ = false;   // the destruction callback ran
  bool noUpdate_ = false;    // OnUpdate is not overridden (known once it was called)
  bool noLateUpdate_ = false;
  std::int32_t updateIndex_ = -1;
  std::int32_t routineCount_ = 0;
  // The newest of its routine slots; the world links them through each other, so that stopping a
  // component's routines walks only its own.
  std::uint32_t firstRoutine_ = 0xFFFFFFFFu;
};

}  // namespace engine
