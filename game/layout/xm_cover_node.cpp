#include "game/layout/xm_cover_node.h"

#include "engine/core/object.h"
#include "game/layout/line_of_sight.h"

namespace game {

void XM_CoverNode::OnStart() {
  myPosition = transform().position();
  myWeaponSightPosition = myPosition + myWeaponSightPositionOffset;
}

bool XM_CoverNode::CheckValidCover(const glm::vec3& targetPos) const {
  if (!isActive) return false;
  return LineBlocked(myPosition, targetPos, myLayerMask) &&
         !LineBlocked(myWeaponSightPosition, targetPos, myLayerMask);
}

bool XM_CoverNode::CheckForSafety(const glm::vec3& targetPos) const {
  return LineBlocked(myPosition, targetPos, myLayerMask);
}

void XM_CoverNode::OnActiveNode(float t) {
  StartRoutine(ActivateAfter(t));
}

engine::Routine XM_CoverNode::ActivateAfter(float t) {
  co_await engine::WaitForSeconds(t);
  isActive = true;
}

}  // namespace game
