#pragma once
// XM_CrateControl: the arena's crate-point owner, the twin of XM_CoverControl.
#include <vector>

#include "engine/core/component.h"
#include "game/layout/xm_crate_node.h"

namespace game {

class XM_CrateControl : public engine::Component {
 public:
  std::vector<engine::Ref<XM_CrateNode>> myCrateNodes;
  int validNodeCount = 0;
  bool isPickingTarget = false;  // offered like the cover owner's; nothing uses it

  bool IsPickingTarget() const { return isPickingTarget; }
  void SetPickingTarget(bool b) { isPickingTarget = b; }
  int GetCrateNodesLength() const { return int(myCrateNodes.size()); }
  void SetAllNodesOccupied(bool b);

 protected:
  void OnCreate() override;
};

}  // namespace game
