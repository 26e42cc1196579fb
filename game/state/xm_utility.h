#pragma once
// XM_Utility: the static spawn and activation operations through which gameplay code creates,
// removes and switches scene objects (handed to the game object pool when it is live and enabled),
// plus small helpers: unique identifiers, a search for a child by name, look-at orientations.
#include <string_view>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace game {

struct XM_Utility {
  XM_Utility() = delete;

  static void Activate(engine::Object& obj, bool activate);
  static bool IsActive(const engine::Object& obj);

  static engine::Object* Instantiate(const engine::Prefab* original);
  static engine::Object* Instantiate(const engine::Prefab* original, const glm::vec3& position,
                                     const glm::quat& rotation, engine::Transform* parent);
  static void Destroy(engine::Object* obj);
  static void Destroy(engine::Object* obj, float t);

  static engine::Transform* GetTransformByNameInChildren(engine::Transform* trans, std::string_view name,
                                                         bool includeInactive, bool subString);
  static int UniqueID();
  static void ClearUniqueIDs();
  static glm::vec3 GetLookAtEuler(const glm::vec3& from, const glm::vec3& target);
  static glm::quat GetLookAtRotation(const glm::vec3& from, const glm::vec3& target);

  static inline std::unordered_map<int, int> m_UniqueIDs;
};

}  // namespace game
