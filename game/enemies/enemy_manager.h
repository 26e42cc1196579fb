#pragma once
// EnemyManager: the older enemy spawner, which the level controller does not use. It keeps a private
// pool of enemy copies parked under its own node, filled from m_PoolManager at start, and at start
// only lists randomly drawn respawn points (objects tagged "EnemyRespawnPoint") in the log.
// Not here: the game's object pool (XM_PoolManager) and the level's spawning (XM_GameUI).
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "game/pools/parked_copies.h"

namespace game {

class EnemyManager : public engine::Component {
 public:
  struct XM_PoolManager {
    const engine::Prefab* Perfab = nullptr;
    int Amount = 1;
  };

  std::vector<XM_PoolManager> m_PoolManager;
  ParkedCopies m_AvailableObjects;           // parked copies per template name, oldest first
  engine::Transform* m_Transform = nullptr;  // the own transform; lives as long as this component
  std::vector<engine::Ref<engine::Object>> EnemyRespawnPoints;
  int EnemyCount = 3;
  static inline engine::Ref<EnemyManager> instance;  // kept for the scene's wiring; unused
  const engine::Prefab* enemyPrefab = nullptr;       // unused

  // The last manager created, or nullptr.
  static EnemyManager* Instance() { return m_Instance.get(); }

  virtual engine::Object* SpawnObj(const engine::Prefab* prefab, const glm::vec3& position,
                                   const glm::quat& rotation);
  virtual void AddToPool(const engine::Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                         int amount);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void ListRespawnPoints();
  static inline engine::Ref<EnemyManager> m_Instance;
};

}  // namespace game
