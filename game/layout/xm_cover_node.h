#pragma once
// XM_CoverNode: one hand-placed cover point, where an enemy crouches, waits and shoots from. Its id
// is its index in the owner's array, carried in the point object's name ("0", "1", …).
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/routine.h"

namespace game {

class XM_CoverNode : public engine::Component {
 public:
  // Editor-marker fields; the run time ignores them.
  float downNodeRadius = 0.2f;
  float nodeToGroundHight = 0.5f;
  float upNodeRadius = 0.2f;
  bool alwaysDisplay = true;
  bool snapToGround = false;
  engine::LayerMaskBits groundLayer = 1u;

  glm::vec3 myPosition{0.f};
  glm::vec3 myWeaponSightPositionOffset{0.f, 1.f, 0.f};
  glm::vec3 myWeaponSightPosition{0.f};
  bool isActive = true;
  bool occupied = false;
  // What blocks a line of sight in the cover tests.
  engine::LayerMaskBits myLayerMask = 1u;

  // False if inactive; otherwise true when the line from the point to the target is blocked while
  // the line from the sight height is not: the point hides a crouching body and leaves a line of fire.
  bool CheckValidCover(const glm::vec3& targetPos) const;
  // True when the line from the point to the target is blocked.
  bool CheckForSafety(const glm::vec3& targetPos) const;
  glm::vec3 GetPostion() const { return myPosition; }
  glm::vec3 GetSightPosition() const { return myWeaponSightPosition; }
  void OnActiveNode(float t);
  void DeActiveNode() { isActive = false; }
  bool IsOccupied() const { return occupied; }
  // Does not touch the owner's free count: callers adjust it themselves.
  void SetOccupied(bool b) { occupied = b; }

 protected:
  void OnStart() override;

 private:
  engine::Routine ActivateAfter(float t);
};

}  // namespace game
