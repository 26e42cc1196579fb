#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {
World* gCurrent = nullptr;
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
}  // namespace

struct World::RoutineSlot {
  Routine::Handle handle;
  Component* owner = nullptr;  // kills its slots before it goes, so this never dangles
  std::uint64_t serial = 0;    // 0: free slot
  Name name;
  detail::WaitKind wait = detail::WaitKind::None;
  double until = 0;
  std::uint64_t queuedFrame = 0;
  std::uint64_t queuedTick = 0;
  detail::ConditionThunk test = nullptr;
  const void* awaiter = nullptr;  // lives in the suspended frame
  std::uint32_t parentSlot = kNoSlot;
  std::uint64_t parentSerial = 0;
  bool running = false;
  bool stopped = false;
};

World::World() {
  if (gCurrent) Log::Error("a second World was created while one is current; the newest becomes current");
  gCurrent = this;
  Time::Reset();
}

World::~World() {
  tearingDown_ = true;
  std::vector<Object*> roots;
  Roots(roots);
  for (Object* root : roots) DestroyNow(*root);
  objects_.clear();
  for (std::uint32_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].serial != 0 && !routines_[i].running) KillSlot(i);
  if (gCurrent == this) gCurrent = nullptr;
}

World& World::Current() {
  if (!gCurrent) {
    Log::Error("no World is current: create an engine::World before using scene objects");
    std::abort();
  }
  return *gCurrent;
}

bool World::HasCurrent() {
  return gCurrent != nullptr;
}

// --- Objects ---------------------------------------------------------------------------------------

Object& World::CreateObject(std::string_view name, Transform* parent) {
  auto owned = std::unique_ptr<Object>(new Object(*this, name));
  Object& o = *owned;
  o.worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (buildDepth_ > 0) {
    o.buildId_ = buildSerial_;
    builtObjects_.push_back(o.ref());
  }
  if (parent) {
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
  }
  return o;
}

Object& World::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                           Transform* parent) {
  BeginBuild();
  Object& root = CreateObject(prefab.name + "(Clone)");
  root.activeSelf_ = prefab.active;
  if (prefab.build) prefab.build(root);
  if (parent) Reparent(root, &parent->object(), false);
  root.transform_.SetPositionAndRotation(position, rotation);
  EndBuild();
  return root;
}

void World::Destroy(Object& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  destroyQueue_.push_back(object.ref());
}

void World::Destroy(Object& object, float seconds) {
  if (seconds <= 0) {
    Destroy(object);
    return;
  }
  delayedDestroys_.push_back({object.ref(), Time::time() + seconds});
}

void World::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  componentDestroyQueue_.push_back(Ref<Component>(component));
}

void World::DontDestroyOnLoad(Object& object) {
  if (object.transform_.parent_) {
    Log::Warningf("'{}' is not a root object; only roots survive scene loads (its root is '{}')",
                  object.name(), object.transform_.root().object().name());
    return;
  }
  object.survivesSceneLoad_ = true;
}

void World::FindObjectsWithTag(Name tag, std::vector<Object*>& out) const {
  std::size_t first = out.size();
  for (const auto& o : objects_)
    if (o->tag_ == tag && !o->destroying_ && o->activeInHierarchy()) out.push_back(o.get());
  std::sort(out.begin() + std::ptrdiff_t(first), out.end(),
            [](const Object* a, const Object* b) { return a->handleSerial() < b->handleSerial(); });
}

Object* World::FindWithTag(Name tag) const {
  Object* best = nullptr;
  for (const auto& o : objects_)
    if (o->tag_ == tag && !o->destroying_ && o->activeInHierarchy() &&
        (!best || o->handleSerial() < best->handleSerial()))
      best = o.get();
  return best;
}

Object* World::Find(std::string_view name) const {
  Object* best = nullptr;
  for (const auto& o : objects_)
    if (o->name_ == name && !o->destroying_ && o->activeInHierarchy() &&
        (!best || o->handleSerial() < best->handleSerial()))
      best = o.get();
  return best;
}

void World::Roots(std::vector<Object*>& out) const {
  std::size_t first = out.size();
  for (const auto& o : objects_)
    if (!o->transform_.parent_) out.push_back(o.get());
  std::sort(out.begin() + std::ptrdiff_t(first), out.end(),
            [](const Object* a, const Object* b) { return a->handleSerial() < b->handleSerial(); });
}

void World::SendMessage(Object& object, Name message, const MessageArg& arg) {
  if (!object.activeInHierarchy()) return;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    const MessageEntry* entry = c.Messages().Find(message);
    if (!entry) continue;
    if (!MessageArgFits(entry->kind, arg.kind)) {
      Log::Errorf("message '{}' to '{}': the receiver takes {}, was sent {}; not called", message.str(),
                  object.name(), MessageArgKindName(entry->kind), MessageArgKindName(arg.kind));
      continue;
    }
    entry->call(c, arg);
  }
}

// --- Lifecycle -------------------------------------------------------------------------------------

void World::BeginBuild() {
  if (buildDepth_++ == 0) ++buildSerial_;
}

void World::EndBuild() {
  if (buildDepth_ == 0) {
    Log::Error("EndBuild without BeginBuild; ignored");
    return;
  }
  if (--buildDepth_ > 0) return;
  // Take the list first: creation callbacks may build more objects. The roots of what was built
  // (no parent, or a parent from outside the build) are activated; the rest come through them.
  std::vector<Ref<Object>> built;
  built.swap(builtObjects_);
  const std::uint32_t bracket = buildSerial_;
  std::vector<Ref<Object>> roots;
  for (auto& ref : built) {
    Object* o = ref.get();
    if (!o) continue;
    Transform* parent = o->transform_.parent_;
    if (!parent || parent->object().buildId_ != bracket) roots.push_back(ref);
  }
  for (auto& ref : built)
    if (Object* o = ref.get()) o->buildId_ = 0;
  for (auto& ref : roots) {
    Object* o = ref.get();
    if (o && !o->destroying_ && o->activeInHierarchy()) Activate(*o);
  }
  built.clear();
  if (builtObjects_.empty()) builtObjects_.swap(built);  // keep the capacity for the next build
}

void World::Activate(Object& object) {
  ActivateComponents(object);
  // Walk a copy of the children: a callback may move a child away (the rest then shift down) or
  // bring one in (Reparent runs its callbacks itself). Kept in walk_ so steady state allocates nothing.
  std::size_t first = walk_.size();
  walk_.insert(walk_.end(), object.transform_.children_.begin(), object.transform_.children_.end());
  std::size_t end = walk_.size();
  for (std::size_t i = first; i < end; ++i) {
    Transform* t = walk_[i];
    if (t->parent_ != &object.transform_) continue;  // moved away meanwhile
    Object& child = t->object();
    if (child.activeSelf_ && !child.destroying_ && child.activeInHierarchy()) Activate(child);
  }
  walk_.resize(first);
}

void World::ActivateComponents(Object& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy()) return;  // a callback switched it off again
    Component& c = *object.components_[i];
    if (c.destroying_) continue;
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    if (c.enabled_ && !c.live_ && object.activeInHierarchy()) EnableComponent(c);
  }
}

void World::Deactivate(Object& object, const Object* root) {
  if (!root) root = &object;
  // A disable callback may switch the object that went off back on: then the rest stays live.
  auto stillOff = [root] { return root->destroying_ || !root->activeInHierarchy(); };
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!stillOff()) return;
    Component& c = *object.components_[i];
    StopRoutines(c, Name(), true);
    if (c.live_) DisableComponent(c);
  }
  std::size_t first = walk_.size();  // a copy of the children, as in Activate
  walk_.insert(walk_.end(), object.transform_.children_.begin(), object.transform_.children_.end());
  std::size_t end = walk_.size();
  for (std::size_t i = first; i < end; ++i) {
    Transform* t = walk_[i];
    if (t->parent_ != &object.transform_) continue;  // moved away meanwhile
    if (!stillOff()) break;
    Object& child = t->object();
    if (child.activeSelf_) Deactivate(child, root);
  }
  walk_.resize(first);
}

void World::EnableComponent(Component& c) {
  c.live_ = true;
  if (c.updateIndex_ < 0) {
    c.updateIndex_ = std::int32_t(updateList_.size());
    updateList_.push_back(&c);
  }
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(Ref<Component>(c));
  }
  c.OnEnable();
}

void World::DisableComponent(Component& c) {
  c.live_ = false;
  LeaveUpdateList(c);
  c.OnDisable();
}

void World::LeaveUpdateList(Component& c) {
  if (c.updateIndex_ < 0) return;
  auto index = std::size_t(c.updateIndex_);
  c.updateIndex_ = -1;
  // The newest entry leaves at once (a spawn and despawn between frames stays flat); others are
  // nulled and compacted at the end of the frame, since a frame may be walking the list.
  if (index + 1 == updateList_.size()) {
    updateList_.pop_back();
    return;
  }
  updateList_[index] = nullptr;
  updateListDirty_ = true;
}

void World::SetObjectActive(Object& object, bool active) {
  if (object.activeSelf_ == active) return;
  bool was = object.activeInHierarchy();
  object.activeSelf_ = active;
  if (object.buildId_ != 0 || object.destroying_) return;  // callbacks come when the build ends
  bool now = object.activeInHierarchy();
  if (!was && now) Activate(object);
  if (was && !now) Deactivate(object);
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  Object& o = *c.object_;
  if (o.buildId_ != 0 || c.destroying_) return;
  if (enabled && !c.live_ && c.created_ && o.activeInHierarchy()) EnableComponent(c);
  if (!enabled && c.live_) DisableComponent(c);
}

void World::OnComponentAttached(Component& c) {
  Object& o = *c.object_;
  if (o.buildId_ != 0 || o.destroying_ || !o.activeInHierarchy()) return;
  c.created_ = true;
  c.OnCreate();
  if (c.enabled_ && !c.live_ && o.activeInHierarchy()) EnableComponent(c);
}

void World::Reparent(Object& object, Object* newParent, bool worldPositionStays) {
  Transform& t = object.transform_;
  bool was = object.activeInHierarchy();
  glm::vec3 worldPosition = t.position();
  glm::quat worldRotation = t.rotation();
  if (Transform* old = t.parent_) std::erase(old->children_, &t);
  t.parent_ = newParent ? &newParent->transform_ : nullptr;
  if (t.parent_) t.parent_->children_.push_back(&t);
  if (worldPositionStays) t.SetPositionAndRotation(worldPosition, worldRotation);
  if (object.buildId_ != 0 || object.destroying_) return;
  bool now = object.activeInHierarchy();
  if (!was && now) Activate(object);
  if (was && !now) Deactivate(object);
}

// --- Destruction -----------------------------------------------------------------------------------

void World::DestroyNow(Object& object) {
  Ref<Object> ref = object.ref();
  // Disable (and end routines) where the object was live, then destruction callbacks, then free.
  object.destroying_ = true;
  if (object.activeInHierarchy() && object.buildId_ == 0) Deactivate(object);
  std::vector<Object*> subtree{&object};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Transform* child : subtree[i]->transform_.children_) subtree.push_back(&child->object());
  for (Object* o : subtree) {
    o->destroying_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      StopRoutines(c, Name(), true);
      if (c.live_) DisableComponent(c);
      c.destroying_ = true;
      if (c.created_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.OnDestroy();
      }
    }
  }
  if (!ref) return;
  Transform& t = object.transform_;
  if (t.parent_) std::erase(t.parent_->children_, &t);
  t.parent_ = nullptr;
  // Free children before parents so no transform points at a freed one.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) RemoveObjectRecord(**it);
}

void World::RemoveObjectRecord(Object& object) {
  // The callbacks may have moved this object under another one, or put new objects under it.
  Transform& t = object.transform_;
  if (Transform* parent = t.parent_) {
    auto& siblings = parent->children_;
    auto it = std::find(siblings.rbegin(), siblings.rend(), &t);  // children go last first
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
  }
  for (Transform* late : t.children_) {
    late->parent_ = nullptr;
    Destroy(late->object());  // goes with its parent, in the next round of ProcessDestroys
  }
  t.children_.clear();
  t.parent_ = nullptr;
  std::size_t index = object.worldIndex_;
  std::unique_ptr<Object> owned = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->worldIndex_ = index;
  }
  objects_.pop_back();
  owned.reset();  // ~Object destroys its components, each of which releases its routines
}

void World::DestroyComponentNow(Component& c) {
  Object& o = *c.object_;
  StopRoutines(c, Name(), true);
  if (c.live_) DisableComponent(c);
  if (c.created_ && !c.destroyed_) {
    c.destroyed_ = true;
    c.OnDestroy();
  }
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void World::ComponentGone(Component& c) {
  for (std::uint32_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = routines_[i];
    if (s.serial == 0 || s.owner != &c) continue;
    if (s.running) {
      // Cannot happen through the public API (destruction is deferred); refuse to free a running frame.
      Log::Errorf("{} was destroyed while its routine was running; the routine is detached", c.DebugName());
      s.owner = nullptr;
      s.stopped = true;
      continue;
    }
    KillSlot(i);
  }
  LeaveUpdateList(c);
}

void World::ProcessDestroys() {
  for (std::size_t i = 0; i < delayedDestroys_.size();) {
    auto& d = delayedDestroys_[i];
    if (!d.object) {
      delayedDestroys_[i] = delayedDestroys_.back();
      delayedDestroys_.pop_back();
      continue;
    }
    if (d.at <= Time::time()) {
      Destroy(*d.object);
      delayedDestroys_[i] = delayedDestroys_.back();
      delayedDestroys_.pop_back();
      continue;
    }
    ++i;
  }
  // Destruction callbacks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (auto& ref : components)
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    if (componentDestroyQueue_.empty() && components.capacity() > componentDestroyQueue_.capacity()) {
      components.clear();
      componentDestroyQueue_.swap(components);  // keep the capacity for the next frame
    }
    std::vector<Ref<Object>> objects;
    objects.swap(destroyQueue_);
    for (auto& ref : objects)
      if (Object* o = ref.get()) DestroyNow(*o);
    if (destroyQueue_.empty() && objects.capacity() > destroyQueue_.capacity()) {
      objects.clear();
      destroyQueue_.swap(objects);  // keep the capacity for the next frame
    }
  }
}

// --- Scenes ----------------------------------------------------------------------------------------

bool World::LoadScene(std::string_view name) {
  if (!Scenes::Exists(name)) {
    Log::Errorf("scene '{}' is not registered; staying in '{}'", LogValue(name), activeScene_);
    return false;
  }
  if (!Scenes::Prepare(name)) {
    Log::Errorf("scene '{}' could not be prepared; staying in '{}'", LogValue(name), activeScene_);
    return false;
  }
  pendingScene_ = std::string(name);
  if (!inFrame_) Log::Info("scene load requested outside a frame; it happens at the end of the next frame");
  return true;
}

bool World::LoadSceneNow(std::string_view name) {
  const Scenes::Builder* build = Scenes::Find(name);
  if (!build) {
    Log::Errorf("scene '{}' is not registered; staying in '{}'", LogValue(name), activeScene_);
    return false;
  }
  if (!Scenes::Prepare(name)) {
    Log::Errorf("scene '{}' could not be prepared; staying in '{}'", LogValue(name), activeScene_);
    return false;
  }
  BuildScene(name);
  return true;
}

void World::BuildScene(std::string_view name) {
  const Scenes::Builder* build = Scenes::Find(name);
  if (!build) return;
  UnloadScene();
  activeScene_ = std::string(name);
  BeginBuild();
  (*build)(*this);
  EndBuild();
}

void World::UnloadScene() {
  std::vector<Object*> roots;
  Roots(roots);
  for (Object* root : roots)
    if (!root->survivesSceneLoad_) Destroy(*root);
  ProcessDestroys();
}

// --- Frame loop ------------------------------------------------------------------------------------

void World::Step(float realDelta) {
  inFrame_ = true;
  MainThreadQueue::Drain();
  Time::Advance(realDelta);
  RunStarts();
  RunUpdates(false);
  ResumeWaiting(false);
  RunInvokes();
  RunUpdates(true);
  for (std::size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == FramePhase::Physics) hooks_[i].fn(Time::deltaTime());
  for (std::size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == FramePhase::Draw) hooks_[i].fn(Time::deltaTime());
  ResumeWaiting(true);
  CompactUpdateList();
  ProcessDestroys();
  inFrame_ = false;
  if (!pendingScene_.empty()) {
    std::string scene;
    scene.swap(pendingScene_);
    BuildScene(scene);  // prepared when it was requested
  }
}

void World::RunFor(double seconds, float step) {
  auto frames = std::int64_t(std::llround(seconds / double(step)));
  for (std::int64_t i = 0; i < frames; ++i) Step(step);
}

int World::AddPhaseHook(FramePhase phase, PhaseHook hook, int order) {
  const auto after =
      std::upper_bound(hooks_.begin(), hooks_.end(), order, [](int o, const Hook& h) { return o < h.order; });
  hooks_.insert(after, {nextHookId_, phase, order, std::move(hook)});
  return nextHookId_++;
}

void World::RemovePhaseHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void World::RunStarts() {
  std::size_t count = startQueue_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->OnStart();
  }
  startQueue_.erase(startQueue_.begin(), startQueue_.begin() + std::ptrdiff_t(count));
}

void World::RunUpdates(bool late) {
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (!c || !c->started_) continue;
    if (late)
      c->OnLateUpdate();
    else
      c->OnUpdate();
  }
}

void World::CompactUpdateList() {
  if (!updateListDirty_) return;
  std::size_t kept = 0;
  for (Component* c : updateList_) {
    if (!c) continue;
    c->updateIndex_ = std::int32_t(kept);
    updateList_[kept++] = c;
  }
  updateList_.resize(kept);
  updateListDirty_ = false;
}

// --- Routines --------------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Name name, Routine routine) {
  if (!routine.valid()) return {};
  if (owner.destroying_ || !owner.object_->activeInHierarchy()) {
    Log::Warningf("routine '{}' not started: {} is inactive or being destroyed", name.str(),
                  owner.DebugName());
    return {};
  }
  std::uint32_t index;
  if (!freeRoutineSlots_.empty()) {
    index = freeRoutineSlots_.back();
    freeRoutineSlots_.pop_back();
  } else {
    index = std::uint32_t(routines_.size());
    routines_.emplace_back();
  }
  RoutineSlot& s = routines_[index];
  s = RoutineSlot{};
  s.handle = routine.Release();
  s.handle.promise().slot = index;
  s.owner = &owner;
  s.serial = nextRoutineSerial_++;
  s.name = name;
  ++owner.routineCount_;
  ++liveRoutines_;
  RoutineHandle handle{index, s.serial};
  ResumeSlot(index);
  return handle;
}

void World::ResumeSlot(std::uint32_t index) {
  {
    RoutineSlot& s = routines_[index];
    s.wait = detail::WaitKind::None;
    s.running = true;
    Routine::Handle h = s.handle;
    h.resume();
  }
  RoutineSlot& s = routines_[index];  // the vector may have grown meanwhile
  s.running = false;
  if (s.handle.done()) {
    FinishSlot(index);
  } else if (s.stopped) {
    KillSlot(index);
  }
}

void World::FinishSlot(std::uint32_t index) {
  RoutineSlot& s = routines_[index];
  std::uint32_t parent = s.parentSlot;
  std::uint64_t parentSerial = s.parentSerial;
  KillSlot(index);
  if (parent == kNoSlot || parent >= routines_.size()) return;
  RoutineSlot& p = routines_[parent];
  if (p.serial == parentSerial && !p.stopped && !p.running && p.wait == detail::WaitKind::Routine)
    ResumeSlot(parent);
}

void World::KillSlot(std::uint32_t index) {
  RoutineSlot& s = routines_[index];
  if (s.serial == 0) return;
  Routine::Handle h = s.handle;
  if (s.owner) --s.owner->routineCount_;
  --liveRoutines_;
  s = RoutineSlot{};
  freeRoutineSlots_.push_back(index);
  if (h) h.destroy();
}

void World::StopRoutines(const Component& owner, Name name, bool allNames) {
  if (owner.routineCount_ == 0) return;
  // Mark first, then free, so that a parent never resumes because its stopped child ended.
  for (auto& s : routines_)
    if (s.serial != 0 && s.owner == &owner && (allNames || s.name == name)) s.stopped = true;
  for (std::uint32_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = routines_[i];
    if (s.serial != 0 && s.owner == &owner && s.stopped && !s.running) KillSlot(i);
  }
}

void World::StopRoutine(const Component& owner, RoutineHandle handle) {
  if (handle.slot >= routines_.size()) return;
  RoutineSlot& s = routines_[handle.slot];
  if (s.serial != handle.serial || s.owner != &owner) return;
  s.stopped = true;
  if (!s.running) KillSlot(handle.slot);
}

int World::RunningRoutines(const Component& owner, Name name) const {
  int n = 0;
  for (const auto& s : routines_)
    if (s.serial != 0 && s.owner == &owner && !s.stopped && s.name == name) ++n;
  return n;
}

bool World::RoutineRunning(RoutineHandle handle) const {
  if (handle.slot >= routines_.size()) return false;
  const RoutineSlot& s = routines_[handle.slot];
  return s.serial == handle.serial && handle.serial != 0 && !s.stopped;
}

Component* World::RoutineOwner(std::uint32_t slot) const {
  return slot < routines_.size() ? routines_[slot].owner : nullptr;
}

void World::WaitTime(std::uint32_t slot, detail::WaitKind kind, double seconds) {
  RoutineSlot& s = routines_[slot];
  if (kind == detail::WaitKind::Seconds && seconds <= 0) {
    WaitPhase(slot, detail::WaitKind::NextFrame);
    return;
  }
  s.wait = kind;
  s.until = (kind == detail::WaitKind::Seconds ? Time::time() : Time::realtimeSinceStartup()) + seconds;
  s.queuedFrame = Time::frameCount();
  s.queuedTick = phaseTick_;
}

void World::WaitPhase(std::uint32_t slot, detail::WaitKind kind) {
  RoutineSlot& s = routines_[slot];
  s.wait = kind;
  s.queuedFrame = Time::frameCount();
  s.queuedTick = phaseTick_;
}

bool World::WaitCondition(std::uint32_t slot, detail::ConditionThunk test, const void* awaiter) {
  // No wait when it holds already, unless the routine was stopped: then it ends here.
  if (!routines_[slot].stopped && test(awaiter)) return false;
  RoutineSlot& s = routines_[slot];  // the test may have started routines
  s.wait = detail::WaitKind::Condition;
  s.test = test;
  s.awaiter = awaiter;
  s.queuedFrame = Time::frameCount();
  s.queuedTick = phaseTick_;
  return true;
}

bool World::WaitRoutine(std::uint32_t slot, std::uint32_t childSlot, std::uint64_t childSerial) {
  // The awaited routine is over: go on at once, unless this one was stopped (it ends at this wait).
  if (childSlot >= routines_.size() || routines_[childSlot].serial != childSerial || childSerial == 0)
    return routines_[slot].stopped;
  RoutineSlot& child = routines_[childSlot];
  child.parentSlot = slot;
  child.parentSerial = routines_[slot].serial;
  RoutineSlot& s = routines_[slot];
  s.wait = detail::WaitKind::Routine;
  s.queuedTick = phaseTick_;
  return true;
}

void World::ResumeWaiting(bool endOfFrame) {
  std::uint64_t tick = ++phaseTick_;
  std::uint64_t frame = Time::frameCount();
  std::size_t count = routines_.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    RoutineSlot& s = routines_[i];
    if (s.serial == 0 || s.running || s.stopped || s.queuedTick >= tick) continue;
    bool due = false;
    switch (s.wait) {
      case detail::WaitKind::Seconds:
        due = !endOfFrame && s.queuedFrame < frame && Time::time() >= s.until;
        break;
      case detail::WaitKind::RealSeconds:
        due = !endOfFrame && s.queuedFrame < frame && Time::realtimeSinceStartup() >= s.until;
        break;
      case detail::WaitKind::NextFrame:
        due = !endOfFrame && s.queuedFrame < frame;
        break;
      case detail::WaitKind::EndOfFrame:
        due = endOfFrame;
        break;
      case detail::WaitKind::Condition:
        due = !endOfFrame && s.test(s.awaiter);
        break;
      default:
        break;
    }
    if (due) ResumeSlot(i);
  }
}

// --- Delayed calls ---------------------------------------------------------------------------------

void World::Invoke(Component& owner, Name method, float seconds) {
  const MessageEntry* entry = owner.Messages().Find(method);
  if (!entry || entry->kind != MessageArgKind::None) {
    Log::Errorf("Invoke: {} has no operation '{}' without arguments in its message table; not scheduled",
                owner.DebugName(), method.str());
    return;
  }
  invokes_.push_back(
      {Ref<Component>(owner), method, Time::time() + std::max(0.f, seconds), Time::frameCount()});
}

void World::CancelInvoke(const Component& owner, Name method, bool allNames) {
  std::erase_if(invokes_, [&](const InvokeEntry& e) {
    return e.owner.get() == &owner && (allNames || e.method == method);
  });
}

bool World::IsInvoking(const Component& owner, Name method) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const InvokeEntry& e) { return e.owner.get() == &owner && e.method == method; });
}

void World::RunInvokes() {
  std::uint64_t frame = Time::frameCount();
  for (std::size_t i = 0; i < invokes_.size();) {
    InvokeEntry e = invokes_[i];
    if (!e.owner) {
      invokes_.erase(invokes_.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (e.queuedFrame >= frame || Time::time() < e.at) {
      ++i;
      continue;
    }
    invokes_.erase(invokes_.begin() + std::ptrdiff_t(i));
    Component& c = *e.owner;
    if (const MessageEntry* entry = c.Messages().Find(e.method)) entry->call(c, {});
  }
}

}  // namespace engine
