#include "game/pools/xm_pool_manager.h"

#include <algorithm>

#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "framework/timer.h"

namespace game {

void XM_PoolManager::OnCreate() {
  engine::ClaimPersistentInstance(m_Instance, *this);
  m_Transform = &transform();
}

void XM_PoolManager::OnStart() {
  for (const auto& entry : PreloadPrefabs) {
    if (!entry.Prefab || entry.Amount <= 0) continue;
    AddToPool(entry.Prefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), entry.Amount);
  }
}

XM_PoolManager::ObjectList* XM_PoolManager::ListFor(std::string_view name) {
  auto it = m_AvailableObjects.find(name);
  return it == m_AvailableObjects.end() ? nullptr : &it->second;
}

void XM_PoolManager::AddToPool(const engine::Prefab* prefab, const glm::vec3& position,
                               const glm::quat& rotation, int amount) {
  if (!prefab) return;
  ObjectList* list = ListFor(prefab->name);
  if (!list) list = &m_AvailableObjects[prefab->name];
  for (int i = 0; i < amount; ++i) {
    engine::Object& copy = world().Instantiate(*prefab, position, rotation, nullptr);
    copy.SetActive(false);
    copy.SetName(prefab->name);
    copy.transform().SetParent(m_Transform);
    list->push_back(copy.ref());
  }
}

engine::Object* XM_PoolManager::SpawnInternal(const engine::Prefab* prefab, const glm::vec3& position,
                                              const glm::quat& rotation, engine::Transform* parent) {
  if (!prefab) return nullptr;
  if (ObjectList* list = ListFor(prefab->name)) {
    while (!list->empty()) {
      engine::Object* copy = list->front().get();
      if (!copy) {
        list->erase(list->begin());
        continue;
      }
      copy->transform().SetPosition(position);
      copy->transform().SetRotation(rotation);
      copy->transform().SetParent(parent, true);
      list->erase(list->begin());
      copy->SetActive(true);
      return copy;
    }
  }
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
  ObjectList* list = ListFor(obj->name());
  if (!list) {
    engine::Destroy(*obj);
    return;
  }
  obj->SetActive(false);
  obj->transform().SetParent(m_Transform);
  // A parked copy sits in its list once: removing it twice must not let two spawns share it.
  if (std::find(list->begin(), list->end(), obj->ref()) == list->end()) list->push_back(obj->ref());
}

void XM_PoolManager::Despawn(engine::Object* obj, float delay) {
  XM_PoolManager* pool = Instance();
  if (!pool) return;
  if (delay > 0) {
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
  auto it = m_AvailableObjects.find(name);
  if (it == m_AvailableObjects.end()) return 0;
  int n = 0;
  for (const auto& ref : it->second) n += ref ? 1 : 0;
  return n;
}

bool XM_PoolManager::HasList(std::string_view name) const {
  return m_AvailableObjects.contains(name);
}

}  // namespace game
