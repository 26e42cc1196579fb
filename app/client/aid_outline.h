#pragma once
// The enemies' outline colours: one per kind from a palette that colour-blind players tell apart
// (orange skeletons, sky-blue spiders, reddish-purple magic skeletons), drawn as a rim at each
// enemy's silhouette while the outline aid is on. Reads the options; draws nothing itself.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/aids/aid_feed.h"

namespace engine {
class Object;
}

namespace app::client {

glm::vec3 OutlineColour(game::EnemyKind kind);
// The rim for an enemy's drawn parts, `part` being any object of the enemy (its rig's model, its
// root): the kind's colour at full strength while the outline aid is on; none (all 0) while it is
// off, or for something that is not an enemy.
glm::vec4 EnemyOutline(engine::Object& part);

}  // namespace app::client
