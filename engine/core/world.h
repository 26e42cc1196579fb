#pragma once
// The world: owns every scene object, runs the frame loop and the lifecycle, schedules routines,
// delayed calls and deferred destruction, and loads scenes. One world is current per process.
//
// Lifecycle, per component, never out of this order:
//   creation   once, the first time its object is active in the scene (creation then enable, one
//              component at a time in component order; parents before children, depth first)
//   enable     each time it becomes enabled while its object is active in the scene
//   first frame once, at the start of the next frame's update phase
//   every frame, then late: each frame while enabled and active
//   disable    each time it stops being enabled-and-active, and before destruction
//   destruction once, when its object (or it) is destroyed, if creation ran
// Deactivating an object runs disable on its enabled components and ends every timed routine of
// its components and its descendants' (parent first).
//
// Frame order (Step): main-thread queue → time → first-frame callbacks → every-frame callbacks →
// routines waiting for seconds / next frame / conditions, and delayed calls → late callbacks →
// Physics hooks (physics, navigation) → Draw hooks → end-of-frame routines → deferred destruction
// → a requested scene load.
//
// Tree changes during a traversal are safe: traversals walk by index and re-check what they visit;
// destruction is always deferred to the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/name.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"

namespace engine {

enum class FramePhase { Physics, Draw };

// Orders of the engine's own Physics-phase hooks: agents move their objects first, so that
// colliders follow where the objects stand at the end of the frame.
namespace PhaseOrder {
inline constexpr int kAgents = -10;
inline constexpr int kColliders = 0;
}  // namespace PhaseOrder

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  // --- Objects -----------------------------------------------------------------------------------
  // A new active object at the top of the tree (or under `parent`, keeping local zero).
  Object& CreateObject(std::string_view name, Transform* parent = nullptr);
  // A copy of the template named "<name>(Clone)", placed at the world position and rotation under
  // `parent`. If the template is active, the copy's creation and enable callbacks run inside this call.
  Object& Instantiate(const Prefab& prefab, const glm::vec3& position = glm::vec3(0.f),
                      const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f), Transform* parent = nullptr);
  // Deferred: the object (with its children) goes at the end of the frame.
  void Destroy(Object& object);
  // After `seconds` of game time (at the end of that frame).
  void Destroy(Object& object, float seconds);
  void Destroy(Component& component);
  // Marks a root object to survive scene loads.
  void DontDestroyOnLoad(Object& object);

  // Active objects with that tag, in creation order.
  void FindObjectsWithTag(Name tag, std::vector<Object*>& out) const;
  Object* FindWithTag(Name tag) const;
  // The first active object of that name, in creation order.
  Object* Find(std::string_view name) const;
  int objectCount() const { return int(objects_.size()); }
  // Every object's root, in creation order (tests and reports).
  void Roots(std::vector<Object*>& out) const;

  // Calls the named operation on every component of the object that answers it, enabled or not,
  // in component order. An inactive object receives nothing; no receiver is not an error.
  void SendMessage(Object& object, Name message, const MessageArg& arg = {});

  // --- Scenes ------------------------------------------------------------------------------------
  // Takes effect at the end of the frame (or at once with LoadSceneNow, outside a frame).
  bool LoadScene(std::string_view name);
  bool LoadSceneNow(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }

  // A build bracket: objects made inside it get their creation and enable callbacks when the
  // outermost bracket closes, so a builder can wire references first.
  void BeginBuild();
  void EndBuild();

  // --- Frame loop --------------------------------------------------------------------------------
  // One frame of `realDelta` seconds (game time advances by realDelta × timeScale).
  void Step(float realDelta);
  // Runs frames of `step` seconds until `seconds` of real (simulated) time have passed.
  void RunFor(double seconds, float step = 1.f / 60.f);
  using PhaseHook = std::function<void(float deltaTime)>;
  // Hooks of a phase run by ascending `order`, equal orders in the order they were added.
  int AddPhaseHook(FramePhase phase, PhaseHook hook, int order = 0);
  void RemovePhaseHook(int id);
  bool InFrame() const { return inFrame_; }

  // --- Routines (used by Component) --------------------------------------------------------------
  RoutineHandle StartRoutine(Component& owner, Name name, Routine routine);
  void StopRoutines(const Component& owner, Name name, bool allNames);
  void StopRoutine(const Component& owner, RoutineHandle handle);
  int RunningRoutines(const Component& owner, Name name) const;
  bool RoutineRunning(RoutineHandle handle) const;
  int routineCount() const { return liveRoutines_; }

  void Invoke(Component& owner, Name method, float seconds);
  void CancelInvoke(const Component& owner, Name method, bool allNames);
  bool IsInvoking(const Component& owner, Name method) const;

  // --- Used by Object / Component / Transform ----------------------------------------------------
  void Reparent(Object& object, Object* newParent, bool worldPositionStays);
  void SetObjectActive(Object& object, bool active);
  void SetComponentEnabled(Component& component, bool enabled);
  void OnComponentAttached(Component& component);
  void ComponentGone(Component& component);

  // Scheduler internals reached from routine.h awaiters.
  struct RoutineSlot;
  void WaitTime(std::uint32_t slot, detail::WaitKind kind, double seconds);
  void WaitPhase(std::uint32_t slot, detail::WaitKind kind);
  // Both return whether the routine suspends.
  bool WaitCondition(std::uint32_t slot, detail::ConditionThunk test, const void* awaiter);
  bool WaitRoutine(std::uint32_t slot, std::uint32_t childSlot, std::uint64_t childSerial);
  Component* RoutineOwner(std::uint32_t slot) const;

 private:
  void Activate(Object& object);
  void ActivateComponents(Object& object);
  // `root` is the object that went off (or is being destroyed); the walk stops if it comes back on.
  void Deactivate(Object& object, const Object* root = nullptr);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void LeaveUpdateList(Component& c);
  void DestroyNow(Object& object);
  void DestroyComponentNow(Component& c);
  void RemoveObjectRecord(Object& object);
  void ProcessDestroys();
  void RunStarts();
  void RunUpdates(bool late);
  void ResumeWaiting(bool endOfFrame);
  void RunInvokes();
  void ResumeSlot(std::uint32_t slot);
  void FinishSlot(std::uint32_t slot);
  void KillSlot(std::uint32_t slot);
  void UnloadScene();
  void BuildScene(std::string_view name);
  void CompactUpdateList();

  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> updateList_;  // live components; nulled on disable, compacted per frame
  bool updateListDirty_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct DelayedDestroy {
    Ref<Object> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<RoutineSlot> routines_;
  std::vector<std::uint32_t> freeRoutineSlots_;
  std::uint64_t nextRoutineSerial_ = 1;
  std::uint64_t phaseTick_ = 0;
  int liveRoutines_ = 0;

  struct InvokeEntry {
    Ref<Component> owner;
    Name method;
    double at;
    std::uint64_t queuedFrame;
  };
  std::vector<InvokeEntry> invokes_;

  struct Hook {
    int id;
    FramePhase phase;
    int order;
    PhaseHook fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  std::uint32_t buildDepth_ = 0;
  std::uint32_t buildSerial_ = 0;
  std::vector<Ref<Object>> builtObjects_;
  std::vector<Transform*> walk_;  // children being walked by Activate / Deactivate, innermost last
  std::string activeScene_;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool tearingDown_ = false;
};

// Shorthands on the current world, for game code.
inline Object& CreateObject(std::string_view name, Transform* parent = nullptr) {
  return World::Current().CreateObject(name, parent);
}
inline void Destroy(Object& object) {
  World::Current().Destroy(object);
}
inline void Destroy(Object& object, float seconds) {
  World::Current().Destroy(object, seconds);
}
inline void SendMessage(Object& object, Name message, const MessageArg& arg = {}) {
  World::Current().SendMessage(object, message, arg);
}
inline Object* FindWithTag(Name tag) {
  return World::Current().FindWithTag(tag);
}
inline void FindObjectsWithTag(Name tag, std::vector<Object*>& out) {
  World::Current().FindObjectsWithTag(tag, out);
}
inline void DontDestroyOnLoad(Object& object) {
  World::Current().DontDestroyOnLoad(object);
}

// RAII build bracket.
class BuildScope {
 public:
  explicit BuildScope(World& world) : world_(world) { world_.BeginBuild(); }
  ~BuildScope() { world_.EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  World& world_;
};

}  // namespace engine
