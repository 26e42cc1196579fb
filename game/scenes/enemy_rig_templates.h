#pragma once
// The rigs of the enemy templates: which content file each kind of enemy is drawn and animated from
// (content/enemies), read once per process, and the wiring of a template's model to it.
#include <memory>

#include "engine/anim/rig_json.h"

namespace engine {
class Object;
}

namespace game {

enum class EnemyRigKind { Skeleton, MagicSkeleton, Spider };

// The shared model of that kind, read on first use. A file that cannot be used is logged once and
// replaced by a plain stand-in body with the same collider bones and no animation.
std::shared_ptr<const engine::anim::RigModel> EnemyRigModel(EnemyRigKind kind);

// Puts the animator and the rig on an enemy's model object and binds its collider parts (Body, and
// Head for a skeleton) and look pieces to their bones. Call it after those children are made.
void AddEnemyRig(engine::Object& model, EnemyRigKind kind);

}  // namespace game
