#pragma once
// The rigs of the enemy templates: which content file each kind of enemy is drawn and animated from
// (content/enemies), read once per process, and the wiring of a template's model to it.
#include <filesystem>
#include <memory>

#include "engine/anim/rig_json.h"

namespace engine {
class Object;
}

namespace game {

enum class EnemyRigKind { Skeleton, MagicSkeleton, Spider };

// The model of that kind from <contentDir>/enemies. A file that cannot be used is logged and replaced
// by a plain stand-in body with the bones the bindings expect and no animation.
std::shared_ptr<const engine::anim::RigModel> LoadEnemyRig(EnemyRigKind kind,
                                                           const std::filesystem::path& contentDir);

// The shared model of that kind from the game's content, read on first use and kept for the process.
std::shared_ptr<const engine::anim::RigModel> EnemyRigModel(EnemyRigKind kind);

// Puts the animator and the rig on an enemy's model object and binds its collider parts (Body, and
// Head for a skeleton) and look pieces to their bones. Call it after those children are made.
void AddEnemyRig(engine::Object& model, EnemyRigKind kind);
// The same with a model of the caller's (a test's stand-in).
void AddEnemyRig(engine::Object& model, EnemyRigKind kind,
                 std::shared_ptr<const engine::anim::RigModel> rigModel);

}  // namespace game
