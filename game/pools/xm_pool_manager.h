#pragma once
// XM_PoolManager: the process-wide game object pool. It keeps parked (inactive) copies of templates
// under its own node, filed by the template's name, oldest first; spawning places, parents and
// then switches a copy on; removing switches it off and parks it again.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "game/pools/parked_copies.h"

namespace game {

class XM_PoolManager : public engine::Component {
 public:
  struct XM_PreloadPrefab {
    const engine::Prefab* Prefab = nullptr;
    int Amount = 5;
  };

  std::vector<XM_PreloadPrefab> PreloadPrefabs;

  // The live pool, or nullptr.
  static XM_PoolManager* Instance() { return m_Instance.get(); }

  static engine::Object* Spawn(const engine::Prefab* prefab, const glm::vec3& position,
                               const glm::quat& rotation, engine::Transform* parent);
  static void Despawn(engine::Object* obj, float delay);
  static void Despawn(engine::Object* obj);

  virtual void AddToPool(const engine::Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                         int amount);
  virtual engine::Object* SpawnInternal(const engine::Prefab* prefab, const glm::vec3& position,
                                        const glm::quat& rotation, engine::Transform* parent);

  // Parked copies for a template name (tests and reports).
  int ParkedCount(std::string_view name) const;
  bool HasList(std::string_view name) const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  virtual void DespawnInternal(engine::Object* obj);

 private:
  engine::Transform* m_Transform = nullptr;  // the own transform; lives as long as this component
  ParkedCopies m_AvailableObjects;           // per template name, oldest first
  std::unordered_map<std::string, std::size_t> madeCopies_;  // copies made per template name
  static inline engine::Ref<XM_PoolManager> m_Instance;
};

}  // namespace game
