/*
 * Reuses prefab copies by parking them switched off in lists keyed by name, so a spawn takes the
 * oldest parked copy and instantiates only when there is none. A list's existence marks a name as
 * pooled: despawning parks an object whose name has a list and destroys any other. MyPoolManager
 * can also fill lists ahead of use, at once or after a delay, and leave chosen prefabs out of
 * pooling. MyPool does plain spawning and despawning. Static calls go through the current instance
 * and do nothing, or return null, without one.
 */
#include "game/pools/my_pool_manager.h"

#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "framework/timer.h"

namespace game {
namespace {

// Engine copy at the place, parented, named after the template: a spawn that found nothing parked.
engine::Object& MakeCopy(const engine::Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                         engine::Transform* parent) {
  engine::Object& copy = engine::World::Current().Instantiate(prefab, position, rotation, nullptr);
  copy.transform().SetParent(parent, true);
  // The name is the pooling key: despawning looks the list up by it, so a copy renamed while in
  // use would be destroyed instead of parked.
  copy.SetName(prefab.name);
  return copy;
}

void Place(engine::Object& copy, const glm::vec3& position, const glm::quat& rotation,
           engine::Transform* parent) {
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  copy.transform().SetParent(parent, true);
}

// Gives an object back: parked under the pool's node, or destroyed when it was never registered.
// Scene objects are never templates, so only the name decides.
void ParkUnderPool(ParkedCopies& parked, engine::Object* obj, engine::Transform* poolNode) {
  if (!obj) return;
  // An object whose name has no list has nowhere to be parked, so it is destroyed.
  if (!parked.HasList(obj->name())) {
    engine::Destroy(*obj);
    return;
  }
  obj->SetActive(false);
  obj->transform().SetParent(poolNode);
  parked.Append(*obj);
}

// Gives an object back parked at a place under a parent of the caller's choosing.
void ParkAt(ParkedCopies& parked, engine::Object* obj, const glm::vec3& position, engine::Transform* parent) {
  if (!obj) return;
  if (!parked.HasList(obj->name())) {
    engine::Destroy(*obj);
    return;
  }
  obj->transform().SetPosition(position);
  obj->transform().SetParent(parent, true);
  obj->SetActive(false);
  parked.Append(*obj);
}

}  // namespace

// --- MyPoolManager ---------------------------------------------------------------------------------

void MyPoolManager::OnCreate() {
  engine::ClaimPersistentInstance(instance, *this);
  // Filled and despawned copies are parented to this node, so it has to be set before the first
  // Fill or despawn.
  myTransform = &transform();
}

void MyPoolManager::OnStart() {
  for (const MyPreloadPrefab& entry : PreloadPrefabsList) {
    if (entry.Amount <= 0 || !entry.Prefab) break;  // this entry and every later one are skipped
    if (entry.delay >= 1) {
      // The routine gets the entry's index, worked out from its address, because a pointer into
      // the list would dangle if the list grew during the wait.
      StartRoutine(FillEntryLater(std::size_t(&entry - PreloadPrefabsList.data()), float(entry.delay)));
    } else {
      Fill(entry.Prefab, entry.Amount);
    }
  }
}

engine::Routine MyPoolManager::FillEntryLater(std::size_t index, float delaySeconds) {
  co_await engine::WaitForSeconds(delaySeconds);
  // The entry is read when the routine fires (the list may have changed meanwhile).
  if (index < PreloadPrefabsList.size())
    Fill(PreloadPrefabsList[index].Prefab, PreloadPrefabsList[index].Amount);
}

// Prefab and amount are fixed when the routine starts, unlike in FillEntryLater; the prefab has to
// outlive the delay.
engine::Routine MyPoolManager::FillLater(const engine::Prefab* prefab, int amount, float delaySeconds) {
  co_await engine::WaitForSeconds(delaySeconds);
  Fill(prefab, amount);
}

void MyPoolManager::Fill(const engine::Prefab* prefab, int amount) {
  if (!prefab) return;
  // A spawn that found nothing parked also creates the list. If a prefab is due to fill after 3
  // seconds and is first spawned after 1, the delayed fill finds the list and adds no copies.
  if (parked_.HasList(prefab->name)) return;  // filled at most once
  // Created before the loop, so an amount of 0 or less still registers the name, and copies
  // spawned later are parked on despawn.
  parked_.CreateList(prefab->name);
  for (int i = 0; i < amount; ++i) {
    engine::Object& copy =
        world().Instantiate(*prefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), nullptr);
    copy.SetActive(false);
    copy.SetName(prefab->name);
    copy.transform().SetParent(myTransform);
    parked_.Append(copy);
  }
}

// Takes amount and delay from the entry and hands them to the member overload that does the
// filling; a null entry or a missing pool makes it do nothing.
void MyPoolManager::CreatePoolObj(const MyPreloadPrefab* entry) {
  if (entry && Instance()) Instance()->CreatePoolObj(entry, entry->Amount, entry->delay);
}

void MyPoolManager::CreatePoolObj(const MyPreloadPrefab* entry, int amount) {
  if (entry && Instance()) Instance()->CreatePoolObj(entry, amount, entry->delay);
}

void MyPoolManager::CreatePoolObj(const MyPreloadPrefab* entry, int amount, int delaySeconds) {
  if (!entry || !entry->Prefab) return;
  if (delaySeconds > 0) {
    StartRoutine(FillLater(entry->Prefab, amount, float(delaySeconds)));
    return;
  }
  Fill(entry->Prefab, amount);
}

// Unlike OnStart, an entry without a prefab is passed over and the later ones still run. Prefabs
// already filled are left alone by Fill, so calling this after the start adds no second set.
void MyPoolManager::CreatePoolObjFromPreloadPrefabsList() {
  for (const engine::Prefab* ignored : IgnoredPrefabsList)
    if (ignored && !ignoredPrefabsDic.contains(ignored)) ignoredPrefabsDic.emplace(ignored, false);
  for (const MyPreloadPrefab& entry : PreloadPrefabsList) {
    if (!entry.Prefab) continue;
    if (entry.delay <= 0) {
      Fill(entry.Prefab, entry.Amount);
    } else {
      StartRoutine(FillLater(entry.Prefab, entry.Amount, float(entry.delay)));
    }
  }
}

engine::Object* MyPoolManager::SpawnInternal(const engine::Prefab* prefab, const glm::vec3& position,
                                             const glm::quat& rotation, engine::Transform* parent,
                                             bool isSpawnBullet) {
  if (!prefab) return nullptr;
  // An ignored prefab skips the parked copies and gets a fresh one at each spawn.
  if (!Ignored(prefab)) {
    if (engine::Object* copy = parked_.TakeOldest(prefab->name)) {
      if (isSpawnBullet) {
        copy->SetActive(true);  // a bullet's enable sees where it was parked
        Place(*copy, position, rotation, parent);
      } else {
        Place(*copy, position, rotation, parent);
        copy->SetActive(true);
      }
      return copy;
    }
  }
  engine::Object& copy = MakeCopy(*prefab, position, rotation, parent);
  // Registers the name on the first miss, so that this copy can be parked when it is despawned. An
  // ignored prefab is not registered here, so its copies are destroyed on despawn unless a fill
  // made a list for that name.
  if (!Ignored(prefab)) parked_.CreateList(prefab->name);
  return &copy;
}

engine::Object* MyPoolManager::Spawn(const engine::Prefab* prefab, const glm::vec3& position,
                                     const glm::quat& rotation, engine::Transform* parent,
                                     bool isSpawnBullet) {
  MyPoolManager* pool = Instance();
  return pool ? pool->SpawnInternal(prefab, position, rotation, parent, isSpawnBullet) : nullptr;
}

void MyPoolManager::DespawnInternal(engine::Object* obj) {
  ParkUnderPool(parked_, obj, myTransform);
}

void MyPoolManager::Despawn(engine::Object* obj) {
  if (MyPoolManager* pool = Instance()) pool->DespawnInternal(obj);
}

void MyPoolManager::Despawn(engine::Object* obj, const glm::vec3& position) {
  MyPoolManager* pool = Instance();
  if (!pool || !obj) return;
  pool->DespawnInternal(obj);
  // Written after parking, so the position holds for an object now under the pool's node.
  obj->transform().SetPosition(position);  // still valid until the end of the frame
}

void MyPoolManager::Despawn(engine::Object* obj, float delay) {
  if (!Instance()) return;
  if (delay > 0) {
    // The weak handle and the fresh Instance() lookup cover the wait: if the object has gone by
    // then, target.get() is null and nothing is parked, and the same holds if the pool has gone. A
    // delay of 0 or less parks at once.
    engine::Ref<engine::Object> target(obj);
    framework::Timer::Once(delay, [target] {
      if (MyPoolManager* live = Instance()) live->DespawnInternal(target.get());
    });
    return;
  }
  Despawn(obj);
}

void MyPoolManager::Despawn(engine::Object* obj, const glm::vec3& position, engine::Transform* parent) {
  if (MyPoolManager* pool = Instance()) ParkAt(pool->parked_, obj, position, parent);
}

// --- MyPool ----------------------------------------------------------------------------------------

void MyPool::OnCreate() {
  engine::ClaimPersistentInstance(Instance, *this);
  myTransform = &transform();
}

engine::Object* MyPool::Spawn(const engine::Prefab* prefab, const glm::vec3& position,
                              const glm::quat& rotation, engine::Transform* parent) {
  MyPool* pool = Instance.get();
  if (!pool || !prefab) return nullptr;
  // There is no ignore check here: every prefab spawned through this pool is looked up by name,
  // and registered below when nothing was parked.
  if (engine::Object* copy = pool->parked_.TakeOldest(prefab->name)) {
    copy->SetActive(true);  // this pool always switches on first
    Place(*copy, position, rotation, parent);
    return copy;
  }
  engine::Object& copy = MakeCopy(*prefab, position, rotation, parent);
  pool->parked_.CreateList(prefab->name);
  return &copy;
}

void MyPool::DespawnInternal(engine::Object* obj) {
  ParkUnderPool(parked_, obj, myTransform);
}

void MyPool::Despawn(engine::Object* obj) {
  if (MyPool* pool = Instance.get()) pool->DespawnInternal(obj);
}

void MyPool::Despawn(engine::Object* obj, const glm::vec3& position) {
  MyPool* pool = Instance.get();
  if (!pool || !obj) return;
  pool->DespawnInternal(obj);
  // The object can still be written to even if it was just destroyed, because destruction waits
  // until the end of the frame.
  obj->transform().SetPosition(position);
}

void MyPool::Despawn(engine::Object* obj, float delay) {
  MyPool* pool = Instance.get();
  if (!pool) return;
  // The wait runs as a routine on the pool itself, holding a Ref, so an object destroyed meanwhile
  // arrives as null and is passed over.
  pool->StartRoutine(pool->DespawnLater(engine::Ref<engine::Object>(obj), delay));
}

engine::Routine MyPool::DespawnLater(engine::Ref<engine::Object> obj, float delay) {
  co_await engine::WaitForSeconds(delay);  // even 0 or less parks on a later frame
  DespawnInternal(obj.get());
}

void MyPool::Despawn(engine::Object* obj, const glm::vec3& position, engine::Transform* parent) {
  // Parks under the caller's parent instead of the pool's node; the next spawn takes it from the
  // same list and moves it to its new parent.
  if (MyPool* pool = Instance.get()) ParkAt(pool->parked_, obj, position, parent);
}

}  // namespace game
