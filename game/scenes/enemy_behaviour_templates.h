#pragma once
// The behaviour parts of the enemy templates: the navigation agent, the skeleton's or the spider's
// behaviour with the template's values, and the head point the enemy looks from.
#include "engine/core/object.h"

namespace game {

enum class SkeletonTemplate { Warrior, Magic };

void AddSkeletonBehaviour(engine::Object& root, SkeletonTemplate kind);
void AddSpiderBehaviour(engine::Object& root);

}  // namespace game
