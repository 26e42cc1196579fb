/*
 * Routes creation and removal of objects either to the pool or to the engine's world, and asks
 * which one applies at each call. The choice is not remembered per object. The remaining helpers
 * stand apart from that: a depth-first name search, random identifiers checked against a shared
 * set, and look-at rotations.
 */
#include "game/state/xm_utility.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/pools/xm_pool_manager.h"

namespace game {
namespace {
// Tested before every pool call, so spawning and removal still work through the engine when there
// is no pool or it is switched off.
bool PoolLiveAndEnabled() {
  XM_PoolManager* pool = XM_PoolManager::Instance();
  return pool && pool->enabled();
}
}  // namespace

void XM_Utility::Activate(engine::Object& obj, bool activate) {
  obj.SetActive(activate);
}

bool XM_Utility::IsActive(const engine::Object& obj) {
  return obj.activeSelf();
}

engine::Object* XM_Utility::Instantiate(const engine::Prefab* original) {
  // Origin, identity rotation (w comes first in glm's constructor) and no parent.
  return Instantiate(original, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), nullptr);
}

engine::Object* XM_Utility::Instantiate(const engine::Prefab* original, const glm::vec3& position,
                                        const glm::quat& rotation, engine::Transform* parent) {
  if (!original) return nullptr;
  if (PoolLiveAndEnabled()) return XM_PoolManager::Spawn(original, position, rotation, parent);
  return &engine::World::Current().Instantiate(*original, position, rotation, parent);
}

void XM_Utility::Destroy(engine::Object* obj) {
  if (!obj) return;
  if (PoolLiveAndEnabled()) {
    XM_PoolManager::Despawn(obj);
    return;
  }
  engine::Destroy(*obj);
}

void XM_Utility::Destroy(engine::Object* obj, float t) {
  if (!obj) return;
  if (PoolLiveAndEnabled()) {
    // The pool's own delayed removal: the framework timer, the live pool looked up when it fires.
    XM_PoolManager::Despawn(obj, std::max(0.f, t));
    return;
  }
  engine::Destroy(*obj, t);
}

// Depth first: each child is tested before its own descendants, and the first match wins. The
// starting transform itself is never tested. Case is ignored in both modes.
engine::Transform* XM_Utility::GetTransformByNameInChildren(engine::Transform* trans, std::string_view name,
                                                            bool includeInactive, bool subString) {
  if (!trans) return nullptr;
  auto lower = [](std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
  };
  const std::string wanted = lower(name);
  for (engine::Transform* child : trans->children()) {
    const std::string childName = lower(child->object().name());
    // An empty name matches every child in substring mode, as find then returns 0.
    bool matches = subString ? childName.find(wanted) != std::string::npos : childName == wanted;
    if (matches && (includeInactive || child->object().activeInHierarchy())) return child;
    // A child rejected for its name or for being inactive is still searched below.
    if (engine::Transform* found = GetTransformByNameInChildren(child, name, includeInactive, subString))
      return found;
  }
  return nullptr;
}

// Draws until it hits a number not handed out before. Uniqueness lasts only until the set is
// cleared, here or by ClearUniqueIDs.
int XM_Utility::UniqueID() {
  for (;;) {
    int id = engine::Random::Range(0, 1000000000);
    if (!m_UniqueIDs.contains(id)) {
      // Only the key matters; the stored 0 is never read.
      m_UniqueIDs.emplace(id, 0);
      return id;
    }
    if (m_UniqueIDs.size() > 999999999u) {
      m_UniqueIDs.clear();
      engine::Log::Warning(
          "Warning (XM_Utility.UniqueID) More than 1 billion unique IDs have been generated. This seems like "
          "an "
          "awful lot for a game client. Clearing dictionary and starting over!");
    }
  }
}

void XM_Utility::ClearUniqueIDs() {
  m_UniqueIDs.clear();
}

glm::quat XM_Utility::GetLookAtRotation(const glm::vec3& from, const glm::vec3& target) {
  glm::vec3 dir = target - from;
  // Points closer than about 1e-6 give no usable direction, and normalizing a zero vector would
  // yield NaN.
  if (glm::dot(dir, dir) < 1e-12f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  dir = glm::normalize(dir);
  // Within about 0.8 degrees of vertical, the usual up vector is nearly parallel to dir and their
  // cross product vanishes, so z takes its place.
  glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(dir, up);
}

glm::vec3 XM_Utility::GetLookAtEuler(const glm::vec3& from, const glm::vec3& target) {
  return engine::QuatToEuler(GetLookAtRotation(from, target));
}

}  // namespace game
