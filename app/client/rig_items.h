#pragma once
// The draw items of an animated enemy: one primitive per bone that has a shape, in the pose its rig
// took this frame, styled by the look that is showing, and the look pieces (shield, helmet, weapon)
// whose objects are active. Reads the rig only; nothing here moves it.
#include <vector>

#include "app/client/scene_items.h"

namespace game {
class EnemyRig;
}

namespace app::client {

// Appends the rig's primitives, placed by its model object's world transform, each with the outline
// `rim` (none by default). Allocates only when `out` grows.
void AppendRigItems(const game::EnemyRig& rig, std::vector<DrawItem>& out, glm::vec4 rim = glm::vec4(0.f));

}  // namespace app::client
