#pragma once
// XM_CoverControl: the arena's cover-point owner (on the object tagged "CoverControl"). It collects
// the points when created, names them by index and keeps validNodeCount equal to the number of free
// points; isPickingTarget lets one guarding enemy at a time choose its next point.
#include <vector>

#include "engine/core/component.h"
#include "game/layout/xm_cover_node.h"

namespace game {

class XM_CoverControl : public engine::Component {
 public:
  std::vector<engine::Ref<XM_CoverNode>> myCoverNodes;
  int validNodeCount = 0;
  bool isPickingTarget = false;

  bool IsPickingTarget() const { return isPickingTarget; }
  void SetPickingTarget(bool b) { isPickingTarget = b; }
  int GetCoverNodesLength() const { return int(myCoverNodes.size()); }
  // Marks every point occupied or free; each point whose flag changes moves validNodeCount by one.
  void SetAllNodesOccupied(bool b);

 protected:
  void OnCreate() override;
};

}  // namespace game
