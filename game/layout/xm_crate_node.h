#pragma once
// XM_CrateNode: one hand-placed crate point (tagged "CrateRespawnPoint"), the twin of a cover point.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/routine.h"

namespace game {

class XM_CrateNode : public engine::Component {
 public:
  glm::vec3 nodeSize{1.f, 1.f, 1.f};  // editor marker
  bool alwaysDisplay = true;
  bool snapToGround = false;
  engine::LayerMaskBits groundLayer = 1u;

  bool isActive = true;
  bool occupied = false;

  void OnActiveNode(float t) { StartRoutine(ActivateAfter(t)); }
  void DeActiveNode() { isActive = false; }
  bool IsOccupied() const { return occupied; }
  // Does not touch the owner's free count.
  void SetOccupied(bool b) { occupied = b; }

 private:
  engine::Routine ActivateAfter(float t) {
    co_await engine::WaitForSeconds(t);
    isActive = true;
  }
};

// An empty marker component of crates.
class XM_CrateBorn : public engine::Component {
 public:
  int currentCrateNodeID = 0;
  int crateNodesCount = 0;
  bool hasFirstOnEnable = false;
};

}  // namespace game
