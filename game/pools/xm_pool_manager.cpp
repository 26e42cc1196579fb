/*
 * Runs the pool: OnStart fills it from PreloadPrefabs, Spawn takes a parked copy or makes one, and
 * Despawn switches the object off and parks it again. The object's name links the two ends, since
 * a copy is filed under its template's name and found again by its own. Without a live instance,
 * Spawn returns nullptr and Despawn does nothing.
 */
#include "game/pools/xm_pool_manager.h"

#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "framework/timer.h"

namespace game {

void XM_PoolManager::OnCreate() {
  engine::ClaimPersistentInstance(m_Instance, *this);
  m_Transform = &transform();
}

// Entries without a template or with an amount of zero or less are skipped, so they create no list
// either.
void XM_PoolManager::OnStart() {
  for (const auto& entry : PreloadPrefabs) {
    if (!entry.Prefab || entry.Amount <= 0) continue;
    AddToPool(entry.Prefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), entry.Amount);
  }
}

void XM_PoolManager::AddToPool(const engine::Prefab* prefab, const glm::vec3& position,
                               const glm::quat& rotation, int amount) {
  if (!prefab) return;
  // The list must exist before the loop, because Append ignores a copy whose name has no list.
  m_AvailableObjects.CreateList(prefab->name);
  for (int i = 0; i < amount; ++i) {
    engine::Object& copy = world().Instantiate(*prefab, position, rotation, nullptr);
    copy.SetActive(false);
    // This name is the key Append and DespawnInternal look up. A copy renamed to something without
    // a list would be destroyed on despawn instead of parked.
    copy.SetName(prefab->name);
    copy.transform().SetParent(m_Transform);
    m_AvailableObjects.Append(copy);
  }
  // Copies are made while the heap is in use anyway: the list makes room for all of them then.
  std::size_t& made = madeCopies_[prefab->name];
  // Counts copies made, not copies alive, so it never falls: a preload of 5 and one later miss
  // give 6.
  made += std::size_t(amount);
  m_AvailableObjects.Reserve(prefab->name, made);
}

engine::Object* XM_PoolManager::SpawnInternal(const engine::Prefab* prefab, const glm::vec3& position,
                                              const glm::quat& rotation, engine::Transform* parent) {
  if (!prefab) return nullptr;
  // Copies destroyed behind the pool's back are dropped on the way to the oldest live one.
  if (engine::Object* copy = m_AvailableObjects.TakeOldest(prefab->name)) {
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    copy->transform().SetParent(parent, true);
    copy->SetActive(true);  // placed and parented first, so its enable callback sees both
    return copy;
  }
  // On a miss, one copy is made and parked, and the repeated call then takes it by the normal
  // path.
  AddToPool(prefab, position, rotation, 1);
  return SpawnInternal(prefab, position, rotation, parent);
}

engine::Object* XM_PoolManager::Spawn(const engine::Prefab* prefab, const glm::vec3& position,
                                      const glm::quat& rotation, engine::Transform* parent) {
  XM_PoolManager* pool = Instance();
  return pool ? pool->SpawnInternal(prefab, position, rotation, parent) : nullptr;
}

void XM_PoolManager::DespawnInternal(engine::Object* obj) {
  if (!obj) return;
  if (!obj->transform().parent()) obj->transform().SetParent(m_Transform);
  if (!m_AvailableObjects.HasList(obj->name())) {
    engine::Destroy(*obj);
    return;
  }
  obj->SetActive(false);
  obj->transform().SetParent(m_Transform);
  m_AvailableObjects.Append(*obj);  // once, even when removed twice
}

void XM_PoolManager::Despawn(engine::Object* obj, float delay) {
  XM_PoolManager* pool = Instance();
  if (!pool) return;
  if (delay > 0) {
    // The object or the pool may be gone when the timer fires, so the object is held by Ref and
    // the instance is looked up afresh.
    engine::Ref<engine::Object> target(obj);
    framework::Timer::Once(delay, [target] {
      if (XM_PoolManager* live = Instance()) live->DespawnInternal(target.get());
    });
    return;
  }
  pool->DespawnInternal(obj);
}

void XM_PoolManager::Despawn(engine::Object* obj) {
  if (XM_PoolManager* pool = Instance()) pool->DespawnInternal(obj);
}

int XM_PoolManager::ParkedCount(std::string_view name) const {
  return m_AvailableObjects.Count(name);
}

bool XM_PoolManager::HasList(std::string_view name) const {
  return m_AvailableObjects.HasList(name);
}

}  // namespace game
