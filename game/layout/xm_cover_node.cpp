/*
 * Tests cover with line casts from two positions stored once at start, so a point moved later is
 * still tested from its old place.
 */
#include "game/layout/xm_cover_node.h"

#include "engine/core/object.h"
#include "engine/physics/scene_colliders.h"

namespace game {

void XM_CoverNode::OnStart() {
  myPosition = transform().position();
  myWeaponSightPosition = myPosition + myWeaponSightPositionOffset;
}

bool XM_CoverNode::CheckValidCover(const glm::vec3& targetPos) const {
  if (!isActive) return false;
  return engine::Physics::Linecast(myPosition, targetPos, myLayerMask) &&
         !engine::Physics::Linecast(myWeaponSightPosition, targetPos, myLayerMask);
}

bool XM_CoverNode::CheckForSafety(const glm::vec3& targetPos) const {
  return engine::Physics::Linecast(myPosition, targetPos, myLayerMask);
}

void XM_CoverNode::OnActiveNode(float t) {
  StartRoutine(ActivateAfter(t));
}

// The flag changes only after the wait, so a point made inactive beforehand keeps failing
// CheckValidCover until then.
engine::Routine XM_CoverNode::ActivateAfter(float t) {
  co_await engine::WaitForSeconds(t);
  isActive = true;
}

}  // namespace game
