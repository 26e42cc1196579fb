#pragma once
// The world: owns every scene object, its clock, its services (one typed table, see
// world_services.h) and runs the frame loop and the lifecycle, schedules routines, delayed calls and
// deferred destruction, and loads scenes. Two worlds in one process share nothing but what is
// process-wide by nature (handles, names, the log, the registries of templates and scenes).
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
// → a requested scene load → StepEnd hooks (the input frame ends there).
//
// Changes made during a traversal. Every walk that calls user code (activation, deactivation,
// destruction, first-frame, every-frame and late callbacks, routines, delayed calls, messages,
// phase hooks) runs under one world-wide traversal depth. While it is above zero:
//   - the phase-hook list does not change: a removed hook is silent at once and leaves the list,
//     and an added hook joins it, when the outermost traversal ends;
//   - a component that stops leaves the every-frame list at once, and the list closes up when the
//     outermost traversal ends;
//   - re-parenting an object that is being activated or deactivated right now links it at once
//     (positions and children are read at once) but runs the enable or disable callbacks the move
//     calls for when the outermost traversal ends, so the walk in progress never sees it half done;
//   - objects and components are freed only at depth 0 (destruction is deferred to the end of the
//     frame anyway), and what cannot wait is refused with a message naming the fix: LoadSceneNow
//     (use LoadScene) and a Step inside a Step.
// Activation, deactivation and enabling stay immediate, since game code relies on its enable
// callbacks having run when SetActive or Instantiate returns. Queued changes apply in the order
// they were made.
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
#include "engine/core/time.h"
#include "engine/core/world_services.h"

namespace engine {

enum class FramePhase {
  Physics,  // after the late callbacks: physics, navigation
  Draw,     // after physics: drawing, audio
  StepEnd,  // the last thing of a step, after destruction and a scene load: per-frame state ends
};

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

  // The current world (process-wide): the newest one made and, while a world runs user code (its
  // Step, or any walk over its objects), that world; Time and the shorthands below act on it.
  static World& Current();
  static bool HasCurrent();
  static World* CurrentOrNull();

  // --- Clock and services ------------------------------------------------------------------------
  // This world's clock; Time:: reads the current world's.
  const Clock& clock() const { return clock_; }
  Clock& clock() { return clock_; }
  // The world's service of type T, made as T(World&) on first use; destroyed with the world after
  // its objects, the newest service first.
  template <class T>
  T& Service() {
    if (T* existing = services_.Find<T>()) return *existing;
    return services_.Emplace<T>(*this);
  }
  template <class T>
  T* FindService() const {
    return services_.Find<T>();
  }
  WorldServices& services() { return services_; }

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
  // Walks that call user code now in progress (0 outside every callback); see the top of this file.
  int traversalDepth() const { return traversalDepth_; }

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
  void Retagged(Object& object, Name oldTag);

  // Scheduler internals reached from routine.h awaiters.
  struct RoutineSlot;
  void WaitTime(std::uint32_t slot, detail::WaitKind kind, double seconds);
  void WaitPhase(std::uint32_t slot, detail::WaitKind kind);
  // Both return whether the routine suspends.
  bool WaitCondition(std::uint32_t slot, detail::ConditionThunk test, const void* awaiter);
  bool WaitRoutine(std::uint32_t slot, std::uint32_t childSlot, std::uint64_t childSerial);
  Component* RoutineOwner(std::uint32_t slot) const;

 private:
  class Traversal;
  void ApplyPending();
  bool HasPending() const { return !pending_.empty() || hooksDirty_ || UpdateListNeedsCompacting(); }
  // Holes are closed once they are half the list (and at the start of each frame), so that many
  // components stopping between frames cost a constant each rather than a walk of the list each.
  bool UpdateListNeedsCompacting() const { return 2 * updateListHoles_ > updateList_.size(); }
  bool IsBeingWalked(const Object& object) const;
  void Reconcile(Object& object);
  template <class Visit>
  void ForEachChild(Object& parent, Visit&& visit);
  void RunHooks(FramePhase phase);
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
  struct Waiter;
  // Puts the slot's current wait on the list that ResumeWaiting looks at for its kind.
  void ListWait(std::uint32_t slot);
  void TakeDueWaits(bool endOfFrame);
  void RunInvokes();
  void ResumeSlot(std::uint32_t slot);
  void FinishSlot(std::uint32_t slot);
  void KillSlot(std::uint32_t slot);
  void LinkToOwner(std::uint32_t slot);
  void UnlinkFromOwner(std::uint32_t slot);
  // The first slot of the owner's routines that is stopped, not running and matches; kNoSlot if none.
  std::uint32_t FindStoppedOwned(const Component& owner) const;
  void UnloadScene();
  void BuildScene(std::string_view name);
  void CompactUpdateList();

  Clock clock_;
  std::vector<std::unique_ptr<Object>> objects_;
  // The objects of each tag but "Untagged", in creation order, so that finding by tag walks only
  // those; a search for "Untagged" walks every object.
  struct TagList {
    Name tag;
    std::vector<Object*> objects;
  };
  std::vector<TagList> tagLists_;
  TagList* FindTagList(Name tag);
  const TagList* FindTagList(Name tag) const;
  void AddToTagList(Object& object);
  void RemoveFromTagList(Object& object, Name tag);
  std::vector<Component*> updateList_;  // live components; nulled on disable, compacted by the guard
  std::size_t updateListHoles_ = 0;     // nulled entries in it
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
  // Waits by kind, so a frame looks only at the routines that may be due: next-frame, end-of-frame
  // and condition waits in one list, waits for game and real seconds in heaps by their time. An entry
  // names one wait of one routine (slot, serial, the tick it began); one that no longer matches its
  // slot is dropped when met. `due_` holds the candidates of one pass, in slot order.
  std::vector<Waiter> polled_, gameTimed_, realTimed_, due_;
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
    bool removed = false;  // silent from its removal on; leaves the list when the traversal ends
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  void InsertHook(Hook hook);

  // A change held back until the outermost traversal ends.
  struct Pending {
    enum class Kind { AddHook, RemoveHook, Reconcile } kind;
    Hook hook{};           // AddHook; RemoveHook uses hook.id
    Ref<Object> object{};  // Reconcile: run the callbacks its move called for
  };
  int traversalDepth_ = 0;
  bool applyingPending_ = false;
  std::vector<Pending> pending_;  // changes made during a traversal, in order
  bool hooksDirty_ = false;       // a removed hook waits in hooks_
  std::vector<Object*> walking_;  // objects whose activation or deactivation is in progress

  std::uint32_t buildDepth_ = 0;
  std::uint32_t buildSerial_ = 0;
  std::vector<Ref<Object>> builtObjects_;
  std::vector<Transform*> walk_;      // children being walked by Activate / Deactivate, innermost last
  std::vector<Object*> destroyWalk_;  // subtrees being destroyed by DestroyNow, innermost last
  std::string activeScene_;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool tearingDown_ = false;
  WorldServices services_;  // cleared by ~World after the objects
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
