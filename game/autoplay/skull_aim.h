#pragma once
// The skull of an enemy as an aim point: a hit there kills at once, so a person aims there whenever
// it shows. Its point and its size on screen come from the enemy's "Head" sphere.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/physics/scene_colliders.h"

namespace game {

// The centre of the first enabled solid sphere tagged "Head" under `enemy` and its radius in world
// metres (under the parts' scale); false when it has none. `colliders` is scratch space.
bool SkullAimPoint(const engine::Object& enemy, glm::vec3& point, float& radius,
                   std::vector<engine::Collider*>& colliders);

}  // namespace game
