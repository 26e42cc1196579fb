#pragma once
// The line-of-sight test the cover and crate points use: whether a segment is blocked by a collider
// on the given layers. The physics layer installs the real query; until it does, nothing blocks.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/layers.h"

namespace game {

using LineBlockedQuery =
    std::function<bool(const glm::vec3& from, const glm::vec3& to, engine::LayerMaskBits)>;
void SetLineBlockedQuery(LineBlockedQuery query);
bool LineBlocked(const glm::vec3& from, const glm::vec3& to, engine::LayerMaskBits mask);

}  // namespace game
