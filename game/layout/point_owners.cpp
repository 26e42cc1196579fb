#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_crate_control.h"

namespace game {
namespace {
// Collects the points tagged `tag` in the order of the engine's tag search and names each point
// object by its index, which is how an enemy standing under a point learns its id.
template <class Node>
void CollectPoints(engine::Name tag, std::vector<engine::Ref<Node>>& nodes) {
  std::vector<engine::Object*> found;
  engine::FindObjectsWithTag(tag, found);
  nodes.clear();
  for (engine::Object* o : found) {
    Node* node = o->GetComponent<Node>();
    if (!node) continue;
    o->SetName(std::to_string(nodes.size()));
    nodes.emplace_back(*node);
  }
}

template <class Node>
void SetAll(std::vector<engine::Ref<Node>>& nodes, int& validNodeCount, bool b) {
  for (auto& ref : nodes) {
    Node* node = ref.get();
    if (!node || node->occupied == b) continue;
    node->occupied = b;
    validNodeCount += b ? -1 : 1;
  }
}
}  // namespace

void XM_CoverControl::OnCreate() {
  CollectPoints<XM_CoverNode>("Cover", myCoverNodes);
  validNodeCount = int(myCoverNodes.size());
}

void XM_CoverControl::SetAllNodesOccupied(bool b) {
  SetAll(myCoverNodes, validNodeCount, b);
}

void XM_CrateControl::OnCreate() {
  CollectPoints<XM_CrateNode>("CrateRespawnPoint", myCrateNodes);
  validNodeCount = int(myCrateNodes.size());
}

void XM_CrateControl::SetAllNodesOccupied(bool b) {
  SetAll(myCrateNodes, validNodeCount, b);
}

}  // namespace game
