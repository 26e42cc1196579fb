/*
 * At start, each usable record is turned into switched-off copies, and then the tagged objects are
 * collected and some of them logged. Afterwards SpawnObj hands out the oldest parked copy of a
 * template and falls back on AddToPool when none is parked. The lists are keyed by template name,
 * so two templates with the same name draw from one list.
 */
#include "game/enemies/enemy_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {
namespace {

std::string PositionText(const glm::vec3& p) {
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

}  // namespace

void EnemyManager::OnCreate() {
  m_Instance = engine::Ref<EnemyManager>(*this);
  m_Transform = &transform();
}

void EnemyManager::OnStart() {
  // A record without a template, or with an amount of zero or less, is skipped.
  for (const XM_PoolManager& record : m_PoolManager)
    if (record.Perfab && record.Amount > 0)
      AddToPool(record.Perfab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), record.Amount);
  static const engine::Name kRespawnPointTag("EnemyRespawnPoint");
  std::vector<engine::Object*> points;
  world().FindObjectsWithTag(kRespawnPointTag, points);
  EnemyRespawnPoints.clear();
  for (engine::Object* point : points) EnemyRespawnPoints.push_back(point->ref());
  ListRespawnPoints();
}

void EnemyManager::ListRespawnPoints() {
  if (EnemyCount <= 0) return;
  if (EnemyRespawnPoints.empty()) {
    engine::Log::Warningf(
        "EnemyManager on '{}': no object is tagged \"EnemyRespawnPoint\"; no respawn point is listed",
        object().name());
    return;
  }
  // Each turn draws afresh, so the same point can be listed more than once.
  for (int i = 0; i < EnemyCount; ++i) {
    // The draw stops one short of the end, so the last point is never listed.
    const int idx = engine::Random::Range(0, int(EnemyRespawnPoints.size()) - 1);
    engine::Object* point = EnemyRespawnPoints[std::size_t(idx)].get();
    // A turn that lands on a point no longer there is used up: nothing is logged and no other
    // point is drawn for it.
    if (!point) continue;
    const std::string position = PositionText(point->transform().position());
    engine::Log::Info("idx:" + std::to_string(idx));
    engine::Log::Info("idx:" + position);
    engine::Log::Info("i:" + std::to_string(i));
    engine::Log::Info("enemyRTr:" + position);
  }
}

void EnemyManager::AddToPool(const engine::Prefab* prefab, const glm::vec3& position,
                             const glm::quat& rotation, int amount) {
  if (!prefab) return;
  m_AvailableObjects.CreateList(prefab->name);
  for (int i = 0; i < amount; ++i) {
    engine::Object& copy = world().Instantiate(*prefab, position, rotation, m_Transform);
    // The copy takes the template's name before it is appended, the same name SpawnObj later asks
    // TakeOldest for.
    copy.SetName(prefab->name);
    copy.SetActive(false);
    m_AvailableObjects.Append(copy);
  }
}

engine::Object* EnemyManager::SpawnObj(const engine::Prefab* prefab, const glm::vec3& position,
                                       const glm::quat& rotation) {
  if (!prefab) return nullptr;
  engine::Object* copy = m_AvailableObjects.TakeOldest(prefab->name);
  if (!copy) {
    // An empty or missing list gets one more copy, which is handed out at once.
    AddToPool(prefab, position, rotation, 1);
    copy = m_AvailableObjects.TakeOldest(prefab->name);
    if (!copy) return nullptr;
  }
  // The copy is placed while still switched off, so a component that reads its position in
  // OnEnable, as EnemyFootsteps does, sees the new place and not the parking one.
  copy->transform().SetPositionAndRotation(position, rotation);
  copy->SetActive(true);
  return copy;
}

}  // namespace game
