#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {
World* gCurrent = nullptr;  // process-wide: the newest world, or the one being stepped
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

// Makes a world current for a scope (its step), then gives the place back.
class CurrentScope {
 public:
  explicit CurrentScope(World& world) : previous_(gCurrent) { gCurrent = &world; }
  ~CurrentScope() { gCurrent = previous_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  World* previous_;
};
}  // namespace

// One level of the traversal guard; the outermost one to close applies what waited. While it is open
// its world is current, so user code called from it (and Time) sees the world it belongs to.
class World::Traversal {
 public:
  explicit Traversal(World& world) : world_(world), previous_(gCurrent) {
    ++world_.traversalDepth_;
    gCurrent = &world_;
  }
  ~Traversal() {
    if (--world_.traversalDepth_ == 0 && world_.HasPending()) world_.ApplyPending();
    gCurrent = previous_;
  }
  Traversal(const Traversal&) = delete;
  Traversal& operator=(const Traversal&) = delete;

 private:
  World& world_;
  World* previous_;
};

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
  std::uint32_t prevOwned = kNoSlot, nextOwned = kNoSlot;  // the owner's other slots
  bool running = false;
  bool stopped = false;
};

struct World::Waiter {
  double until = 0;  // the timed lists' key
  std::uint32_t slot = 0;
  std::uint64_t serial = 0;
  std::uint64_t queuedTick = 0;
};

namespace {
// Heap order for the timed lists: the earliest time on top.
bool LaterThan(const auto& a, const auto& b) {
  return a.until > b.until;
}
}  // namespace

World::World() {
  gCurrent = this;
}

World::~World() {
  tearingDown_ = true;
  std::vector<Object*> roots;
  Roots(roots);
  for (Object* root : roots) DestroyNow(*root);
  objects_.clear();
  for (std::uint32_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].serial != 0 && !routines_[i].running) KillSlot(i);
  // Services go after the objects, which may still use them from their destruction callbacks.
  services_.Clear();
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

World* World::CurrentOrNull() {
  return gCurrent;
}

// --- Traversal guard -------------------------------------------------------------------------------

void World::ApplyPending() {
  if (applyingPending_) return;  // a callback run from here; the loop below picks up its changes
  applyingPending_ = true;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Pending change = std::move(pending_[i]);  // applying may queue more (and grow the list)
    switch (change.kind) {
      case Pending::Kind::AddHook:
        InsertHook(std::move(change.hook));
        break;
      case Pending::Kind::RemoveHook:
        std::erase_if(hooks_, [id = change.hook.id](const Hook& h) { return h.id == id; });
        break;
      case Pending::Kind::Reconcile:
        if (Object* o = change.object.get()) Reconcile(*o);
        break;
    }
  }
  pending_.clear();
  if (hooksDirty_) {
    std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
    hooksDirty_ = false;
  }
  if (UpdateListNeedsCompacting()) CompactUpdateList();
  applyingPending_ = false;
}

bool World::IsBeingWalked(const Object& object) const {
  return std::find(walking_.begin(), walking_.end(), &object) != walking_.end();
}

// Brings an object's components in line with where it stands now, after a move whose callbacks
// were held back.
void World::Reconcile(Object& object) {
  if (object.destroying_ || object.buildId_ != 0) return;
  if (object.activeInHierarchy())
    Activate(object);  // components already live are left as they are
  else
    Deactivate(object);
}

// Calls visit(child) for each child the object had when the walk began and still has when its turn
// comes; visit returns false to end the walk. Callbacks may move children in and out meanwhile (a
// child brought in runs its own callbacks). The children are held on one shared stack, so walks
// allocate nothing once warm.
template <class Visit>
void World::ForEachChild(Object& parent, Visit&& visit) {
  const std::size_t first = walk_.size();
  walk_.insert(walk_.end(), parent.transform_.children_.begin(), parent.transform_.children_.end());
  const std::size_t end = walk_.size();
  for (std::size_t i = first; i < end; ++i) {
    Transform* t = walk_[i];
    if (t->parent_ != &parent.transform_) continue;  // moved away meanwhile
    if (!visit(t->object())) break;
  }
  walk_.resize(first);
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
  if (parent) o.transform_.Link(parent);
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
  delayedDestroys_.push_back({object.ref(), clock_.time + seconds});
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

namespace {
const Name kUntagged{"Untagged"};
bool CreatedBefore(const Object* a, const Object* b) {
  return a->handleSerial() < b->handleSerial();
}
}  // namespace

World::TagList* World::FindTagList(Name tag) {
  for (TagList& list : tagLists_)
    if (list.tag == tag) return &list;
  return nullptr;
}

const World::TagList* World::FindTagList(Name tag) const {
  for (const TagList& list : tagLists_)
    if (list.tag == tag) return &list;
  return nullptr;
}

void World::AddToTagList(Object& object) {
  if (object.tag_ == kUntagged) return;
  TagList* list = FindTagList(object.tag_);
  if (!list) list = &tagLists_.emplace_back(TagList{object.tag_, {}});
  auto& objects = list->objects;
  objects.insert(std::upper_bound(objects.begin(), objects.end(), &object, CreatedBefore), &object);
}

void World::RemoveFromTagList(Object& object, Name tag) {
  if (tag == kUntagged) return;
  TagList* list = FindTagList(tag);
  if (!list) return;
  auto& objects = list->objects;
  auto it = std::lower_bound(objects.begin(), objects.end(), &object, CreatedBefore);
  if (it != objects.end() && *it == &object) objects.erase(it);
}

void World::Retagged(Object& object, Name oldTag) {
  RemoveFromTagList(object, oldTag);
  AddToTagList(object);
}

void World::FindObjectsWithTag(Name tag, std::vector<Object*>& out) const {
  if (tag != kUntagged) {
    if (const TagList* list = FindTagList(tag))
      for (Object* o : list->objects)
        if (!o->destroying_ && o->activeInHierarchy()) out.push_back(o);
    return;
  }
  std::size_t first = out.size();
  for (const auto& o : objects_)
    if (o->tag_ == tag && !o->destroying_ && o->activeInHierarchy()) out.push_back(o.get());
  std::sort(out.begin() + std::ptrdiff_t(first), out.end(),
            [](const Object* a, const Object* b) { return a->handleSerial() < b->handleSerial(); });
}

Object* World::FindWithTag(Name tag) const {
  if (tag != kUntagged) {
    if (const TagList* list = FindTagList(tag))
      for (Object* o : list->objects)
        if (!o->destroying_ && o->activeInHierarchy()) return o;
    return nullptr;
  }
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
  Traversal guard(*this);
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
  {
    Traversal guard(*this);
    for (auto& ref : roots) {
      Object* o = ref.get();
      if (o && !o->destroying_ && o->activeInHierarchy()) Activate(*o);
    }
  }
  built.clear();
  if (builtObjects_.empty()) builtObjects_.swap(built);  // keep the capacity for the next build
}

void World::Activate(Object& object) {
  Traversal guard(*this);
  walking_.push_back(&object);
  ActivateComponents(object);
  ForEachChild(object, [this](Object& child) {
    if (child.activeSelf_ && !child.destroying_ && child.activeInHierarchy()) Activate(child);
    return true;
  });
  walking_.pop_back();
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
  Traversal guard(*this);
  if (!root) root = &object;
  // A disable callback may switch the object that went off back on: then the rest stays live.
  auto stillOff = [root] { return root->destroying_ || !root->activeInHierarchy(); };
  walking_.push_back(&object);
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!stillOff()) break;
    Component& c = *object.components_[i];
    StopRoutines(c, Name(), true);
    if (c.live_) DisableComponent(c);
  }
  ForEachChild(object, [this, root, &stillOff](Object& child) {
    if (!stillOff()) return false;
    if (child.activeSelf_) Deactivate(child, root);
    return true;
  });
  walking_.pop_back();
}

void World::EnableComponent(Component& c) {
  c.live_ = true;
  if (c.updateIndex_ < 0 && !(c.noUpdate_ && c.noLateUpdate_)) {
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
  // nulled, and the list closes up when the outermost traversal ends, since one may be walking it.
  if (index + 1 == updateList_.size()) {
    updateList_.pop_back();
    return;
  }
  updateList_[index] = nullptr;
  ++updateListHoles_;
}

void World::SetObjectActive(Object& object, bool active) {
  if (object.activeSelf_ == active) return;
  Traversal guard(*this);
  bool was = object.activeInHierarchy();
  object.activeSelf_ = active;
  if (object.buildId_ != 0 || object.destroying_) return;  // callbacks come when the build ends
  bool now = object.activeInHierarchy();
  if (!was && now) Activate(object);
  if (was && !now) Deactivate(object);
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  Traversal guard(*this);
  c.enabled_ = enabled;
  Object& o = *c.object_;
  if (o.buildId_ != 0 || c.destroying_) return;
  if (enabled && !c.live_ && c.created_ && o.activeInHierarchy()) EnableComponent(c);
  if (!enabled && c.live_) DisableComponent(c);
}

void World::OnComponentAttached(Component& c) {
  Object& o = *c.object_;
  if (o.buildId_ != 0 || o.destroying_ || !o.activeInHierarchy()) return;
  Traversal guard(*this);
  c.created_ = true;
  c.OnCreate();
  if (c.enabled_ && !c.live_ && o.activeInHierarchy()) EnableComponent(c);
}

void World::Reparent(Object& object, Object* newParent, bool worldPositionStays) {
  Transform& t = object.transform_;
  bool was = object.activeInHierarchy();
  glm::vec3 worldPosition = t.position();
  glm::quat worldRotation = t.rotation();
  t.Link(newParent ? &newParent->transform_ : nullptr);
  if (worldPositionStays)
    t.SetPositionAndRotation(worldPosition, worldRotation);
  else
    t.Changed();
  if (object.buildId_ != 0 || object.destroying_) return;
  bool now = object.activeInHierarchy();
  if (was == now) return;
  // Moved by its own enable or disable callback: the walk over it finishes first.
  if (IsBeingWalked(object)) {
    pending_.push_back({.kind = Pending::Kind::Reconcile, .object = object.ref()});
    return;
  }
  Traversal guard(*this);
  if (now)
    Activate(object);
  else
    Deactivate(object);
}

// --- Destruction -----------------------------------------------------------------------------------

void World::DestroyNow(Object& object) {
  Ref<Object> ref = object.ref();
  // Disable (and end routines) where the object was live, then destruction callbacks, then free.
  object.destroying_ = true;
  // The subtree is listed on one shared scratch list (from `first` on), so destruction allocates
  // nothing once warm; entries are read by index since callbacks may list more below.
  const std::size_t first = destroyWalk_.size();
  destroyWalk_.push_back(&object);
  {
    Traversal guard(*this);
    if (object.activeInHierarchy() && object.buildId_ == 0) Deactivate(object);
    for (std::size_t i = first; i < destroyWalk_.size(); ++i)
      for (Transform* child : destroyWalk_[i]->transform_.children_) destroyWalk_.push_back(&child->object());
    for (std::size_t k = first; k < destroyWalk_.size(); ++k) {
      Object* o = destroyWalk_[k];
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
  }
  // Freed at depth 0 only: ProcessDestroys and the world's teardown run outside every traversal.
  if (!ref) {
    destroyWalk_.resize(first);
    return;
  }
  object.transform_.Unlink();
  // Free children before parents so no transform points at a freed one.
  for (std::size_t k = destroyWalk_.size(); k-- > first;) RemoveObjectRecord(*destroyWalk_[k]);
  destroyWalk_.resize(first);
}

void World::RemoveObjectRecord(Object& object) {
  // The callbacks may have moved this object under another one, or put new objects under it.
  Transform& t = object.transform_;
  if (Transform* parent = t.parent_) {
    auto& siblings = parent->children_;
    auto it = std::find(siblings.rbegin(), siblings.rend(), &t);  // children go last first
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
    parent->AddWatchedBelow(-t.watchedBelow_);
  }
  for (Transform* late : t.children_) {
    late->parent_ = nullptr;
    t.watchedBelow_ -= late->watchedBelow_;
    Destroy(late->object());  // goes with its parent, in the next round of ProcessDestroys
  }
  t.children_.clear();
  t.parent_ = nullptr;
  RemoveFromTagList(object, object.tag_);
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
  {
    Traversal guard(*this);
    StopRoutines(c, Name(), true);
    if (c.live_) DisableComponent(c);
    if (c.created_ && !c.destroyed_) {
      c.destroyed_ = true;
      c.OnDestroy();
    }
  }
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void World::ComponentGone(Component& c) {
  while (c.firstRoutine_ != kNoSlot) {
    const std::uint32_t i = c.firstRoutine_;
    RoutineSlot& s = routines_[i];
    if (s.running) {
      // Cannot happen through the public API (destruction is deferred); refuse to free a running frame.
      Log::Errorf("{} was destroyed while its routine was running; the routine is detached", c.DebugName());
      UnlinkFromOwner(i);
      --c.routineCount_;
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
    if (d.at <= clock_.time) {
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
  if (inFrame_ || traversalDepth_ > 0) {
    Log::Errorf(
        "LoadSceneNow('{}') during a frame would free the objects being walked; use LoadScene('{}'), "
        "which loads at the end of the frame; not loaded",
        name, name);
    return false;
  }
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
  if (inFrame_ || traversalDepth_ > 0) {
    Log::Error("World::Step called from inside a frame's callbacks; frames do not nest, so it is ignored");
    return;
  }
  CurrentScope current(*this);
  inFrame_ = true;
  MainThreadQueue::Drain();
  clock_.Advance(realDelta);
  RunStarts();
  RunUpdates(false);
  ResumeWaiting(false);
  RunInvokes();
  RunUpdates(true);
  if (!hooks_.empty()) RunHooks(FramePhase::Physics);
  if (!hooks_.empty()) RunHooks(FramePhase::Draw);
  ResumeWaiting(true);
  ProcessDestroys();
  inFrame_ = false;
  if (!pendingScene_.empty()) {
    std::string scene;
    scene.swap(pendingScene_);
    BuildScene(scene);  // prepared when it was requested
  }
  if (!hooks_.empty()) RunHooks(FramePhase::StepEnd);
}

void World::RunHooks(FramePhase phase) {
  Traversal guard(*this);
  // The list holds still until the guard closes, so a hook may add or remove hooks, itself included.
  for (Hook& hook : hooks_)
    if (hook.phase == phase && !hook.removed) hook.fn(clock_.deltaTime);
}

void World::RunFor(double seconds, float step) {
  auto frames = std::int64_t(std::llround(seconds / double(step)));
  for (std::int64_t i = 0; i < frames; ++i) Step(step);
}

int World::AddPhaseHook(FramePhase phase, PhaseHook hook, int order) {
  const int id = nextHookId_++;
  Hook entry{id, phase, order, std::move(hook)};
  if (traversalDepth_ > 0)
    pending_.push_back({.kind = Pending::Kind::AddHook, .hook = std::move(entry)});
  else
    InsertHook(std::move(entry));
  return id;
}

void World::InsertHook(Hook hook) {
  const auto after = std::upper_bound(hooks_.begin(), hooks_.end(), hook.order,
                                      [](int o, const Hook& h) { return o < h.order; });
  hooks_.insert(after, std::move(hook));
}

void World::RemovePhaseHook(int id) {
  if (traversalDepth_ == 0) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
    return;
  }
  // Its function may be running right now: silence it, and let it go when the traversal ends.
  for (Hook& h : hooks_)
    if (h.id == id) h.removed = hooksDirty_ = true;
  Pending removal{.kind = Pending::Kind::RemoveHook};
  removal.hook.id = id;  // also catches a hook added earlier in this traversal
  pending_.push_back(std::move(removal));
}

void World::RunStarts() {
  if (startQueue_.empty()) return;
  Traversal guard(*this);
  // Components enabled by these callbacks start in the next frame.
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
  if (!late) CompactUpdateList();  // the frame's first walk of it, outside every traversal
  Traversal guard(*this);
  // Entries that stop are nulled until the guard closes; new ones are appended and walked too.
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (!c || !c->started_) continue;
    if (late) {
      if (!c->noLateUpdate_) c->OnLateUpdate();
    } else if (!c->noUpdate_) {
      c->OnUpdate();
    }
    // One with neither callback of its own leaves the list for good once both were tried.
    if (c->noUpdate_ && c->noLateUpdate_) LeaveUpdateList(*c);
  }
}

void World::CompactUpdateList() {
  if (updateListHoles_ == 0) return;
  std::size_t kept = 0;
  for (Component* c : updateList_) {
    if (!c) continue;
    c->updateIndex_ = std::int32_t(kept);
    updateList_[kept++] = c;
  }
  updateList_.resize(kept);
  updateListHoles_ = 0;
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
    // Room for every slot to come back, so ending a routine never grows the free list.
    if (freeRoutineSlots_.capacity() < routines_.size()) freeRoutineSlots_.reserve(routines_.capacity());
  }
  Traversal guard(*this);  // the routine runs now, up to its first wait
  RoutineSlot& s = routines_[index];
  s = RoutineSlot{};
  s.handle = routine.Release();
  s.handle.promise().slot = index;
  s.owner = &owner;
  s.serial = nextRoutineSerial_++;
  s.name = name;
  LinkToOwner(index);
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
  if (s.owner) {
    UnlinkFromOwner(index);
    --s.owner->routineCount_;
  }
  --liveRoutines_;
  s = RoutineSlot{};
  freeRoutineSlots_.push_back(index);
  if (h) h.destroy();
}

void World::LinkToOwner(std::uint32_t index) {
  RoutineSlot& s = routines_[index];
  s.prevOwned = kNoSlot;
  s.nextOwned = s.owner->firstRoutine_;
  if (s.nextOwned != kNoSlot) routines_[s.nextOwned].prevOwned = index;
  s.owner->firstRoutine_ = index;
}

void World::UnlinkFromOwner(std::uint32_t index) {
  RoutineSlot& s = routines_[index];
  if (s.prevOwned != kNoSlot)
    routines_[s.prevOwned].nextOwned = s.nextOwned;
  else
    s.owner->firstRoutine_ = s.nextOwned;
  if (s.nextOwned != kNoSlot) routines_[s.nextOwned].prevOwned = s.prevOwned;
  s.prevOwned = s.nextOwned = kNoSlot;
}

std::uint32_t World::FindStoppedOwned(const Component& owner) const {
  for (std::uint32_t i = owner.firstRoutine_; i != kNoSlot; i = routines_[i].nextOwned)
    if (routines_[i].stopped && !routines_[i].running) return i;
  return kNoSlot;
}

void World::StopRoutines(const Component& owner, Name name, bool allNames) {
  if (owner.routineCount_ == 0) return;
  // Mark first, then free, so that a parent never resumes because its stopped child ended. Freeing a
  // frame may run code that ends more of them, so each one is looked up afresh.
  for (std::uint32_t i = owner.firstRoutine_; i != kNoSlot; i = routines_[i].nextOwned)
    if (allNames || routines_[i].name == name) routines_[i].stopped = true;
  for (std::uint32_t i = FindStoppedOwned(owner); i != kNoSlot; i = FindStoppedOwned(owner)) KillSlot(i);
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
  for (std::uint32_t i = owner.firstRoutine_; i != kNoSlot; i = routines_[i].nextOwned)
    if (!routines_[i].stopped && routines_[i].name == name) ++n;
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
  s.until = (kind == detail::WaitKind::Seconds ? clock_.time : clock_.realtime) + seconds;
  s.queuedFrame = clock_.frameCount;
  s.queuedTick = phaseTick_;
  ListWait(slot);
}

void World::WaitPhase(std::uint32_t slot, detail::WaitKind kind) {
  RoutineSlot& s = routines_[slot];
  s.wait = kind;
  s.queuedFrame = clock_.frameCount;
  s.queuedTick = phaseTick_;
  ListWait(slot);
}

bool World::WaitCondition(std::uint32_t slot, detail::ConditionThunk test, const void* awaiter) {
  // No wait when it holds already, unless the routine was stopped: then it ends here.
  if (!routines_[slot].stopped && test(awaiter)) return false;
  RoutineSlot& s = routines_[slot];  // the test may have started routines
  s.wait = detail::WaitKind::Condition;
  s.test = test;
  s.awaiter = awaiter;
  s.queuedFrame = clock_.frameCount;
  s.queuedTick = phaseTick_;
  ListWait(slot);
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

void World::ListWait(std::uint32_t slot) {
  const RoutineSlot& s = routines_[slot];
  const Waiter entry{s.until, slot, s.serial, s.queuedTick};
  switch (s.wait) {
    case detail::WaitKind::Seconds:
      gameTimed_.push_back(entry);
      std::push_heap(gameTimed_.begin(), gameTimed_.end(), LaterThan<Waiter, Waiter>);
      break;
    case detail::WaitKind::RealSeconds:
      realTimed_.push_back(entry);
      std::push_heap(realTimed_.begin(), realTimed_.end(), LaterThan<Waiter, Waiter>);
      break;
    case detail::WaitKind::NextFrame:
    case detail::WaitKind::EndOfFrame:
    case detail::WaitKind::Condition:
      polled_.push_back(entry);
      break;
    default:
      break;
  }
}

// Moves the waits this pass may resume into due_, in slot order: for the end of the frame its
// waits; otherwise the next-frame and condition waits and the timed ones whose time has come.
// Entries that no longer match their slot's wait are dropped on the way.
void World::TakeDueWaits(bool endOfFrame) {
  due_.clear();
  const auto current = [this](const Waiter& e) {
    const RoutineSlot& s = routines_[e.slot];
    return s.serial == e.serial && s.queuedTick == e.queuedTick;
  };
  std::size_t kept = 0;
  for (const Waiter& e : polled_) {
    if (!current(e)) continue;
    if ((routines_[e.slot].wait == detail::WaitKind::EndOfFrame) == endOfFrame)
      due_.push_back(e);
    else
      polled_[kept++] = e;
  }
  polled_.resize(kept);
  if (!endOfFrame) {
    const auto takeUntil = [&](std::vector<Waiter>& heap, double now) {
      while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), LaterThan<Waiter, Waiter>);
        if (current(heap.back())) due_.push_back(heap.back());
        heap.pop_back();
      }
    };
    takeUntil(gameTimed_, clock_.time);
    takeUntil(realTimed_, clock_.realtime);
  }
  std::sort(due_.begin(), due_.end(), [](const Waiter& a, const Waiter& b) { return a.slot < b.slot; });
}

void World::ResumeWaiting(bool endOfFrame) {
  Traversal guard(*this);
  std::uint64_t tick = ++phaseTick_;
  std::uint64_t frame = clock_.frameCount;
  TakeDueWaits(endOfFrame);
  // Resumed in slot order, each checked when its turn comes: an earlier one may have stopped it or
  // made its condition true. Routines that wait during the pass are listed anew and wait for the
  // next one.
  for (std::size_t k = 0; k < due_.size(); ++k) {
    const Waiter e = due_[k];
    RoutineSlot& s = routines_[e.slot];
    if (s.serial != e.serial || s.queuedTick != e.queuedTick) continue;  // ended or moved on
    if (s.running || s.stopped || s.queuedTick >= tick) continue;
    bool due = false;
    switch (s.wait) {
      case detail::WaitKind::Seconds:
        due = !endOfFrame && s.queuedFrame < frame && clock_.time >= s.until;
        break;
      case detail::WaitKind::RealSeconds:
        due = !endOfFrame && s.queuedFrame < frame && clock_.realtime >= s.until;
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
    if (due) ResumeSlot(e.slot);
  }
  // Those still waiting the same wait go back on their lists.
  for (const Waiter& e : due_) {
    const RoutineSlot& s = routines_[e.slot];
    if (s.serial == e.serial && s.queuedTick == e.queuedTick && !s.running) ListWait(e.slot);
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
      {Ref<Component>(owner), method, clock_.time + std::max(0.f, seconds), clock_.frameCount});
}

void World::CancelInvoke(const Component& owner, Name method, bool allNames) {
  auto cancelled = [&](const InvokeEntry& e) {
    return e.owner.get() == &owner && (allNames || e.method == method);
  };
  if (traversalDepth_ == 0) {
    std::erase_if(invokes_, cancelled);
    return;
  }
  // RunInvokes may be walking the list: forget the owner, and the walk drops the entry when met.
  for (InvokeEntry& e : invokes_)
    if (cancelled(e)) e.owner.Reset();
}

bool World::IsInvoking(const Component& owner, Name method) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const InvokeEntry& e) { return e.owner.get() == &owner && e.method == method; });
}

void World::RunInvokes() {
  if (invokes_.empty()) return;
  Traversal guard(*this);
  std::uint64_t frame = clock_.frameCount;
  for (std::size_t i = 0; i < invokes_.size();) {
    InvokeEntry e = invokes_[i];
    if (!e.owner) {
      invokes_.erase(invokes_.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (e.queuedFrame >= frame || clock_.time < e.at) {
      ++i;
      continue;
    }
    invokes_.erase(invokes_.begin() + std::ptrdiff_t(i));
    Component& c = *e.owner;
    if (const MessageEntry* entry = c.Messages().Find(e.method)) entry->call(c, {});
  }
}

}  // namespace engine
