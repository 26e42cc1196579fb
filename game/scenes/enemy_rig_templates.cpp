/*
 * Finds the rig data for a kind of enemy and wires a model object to it. EnemyRigModel shares one
 * read-only model per kind and fills its slot through LoadEnemyRig, which turns to StandIn when
 * the reader gives no result. AddEnemyRig then puts the Animator and the EnemyRig on the object
 * and tells the rig which child follows which bone.
 */
#include "game/scenes/enemy_rig_templates.h"

#include <array>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/platform/application.h"
#include "game/enemies/enemy_rig.h"

namespace game {
namespace {

using engine::anim::BoneShape;
using engine::anim::RigModel;

std::string_view FileOf(EnemyRigKind kind) {
  switch (kind) {
    case EnemyRigKind::MagicSkeleton:
      return "magic_skeleton.json";
    case EnemyRigKind::Spider:
      return "spider.json";
    // Leaves the switch for the return below it, so a value outside the enum also gets the
    // skeleton's file.
    case EnemyRigKind::Skeleton:
      break;
  }
  return "skeleton.json";
}

// A body the game can still be played with: the shape the colliders have, bones named as the
// bindings expect, and no controller (its animator says so once and stands still).
std::shared_ptr<const RigModel> StandIn(EnemyRigKind kind) {
  auto model = std::make_shared<RigModel>();
  engine::anim::Rig& rig = model->rig;
  if (kind == EnemyRigKind::Spider) {
    rig.materials = {{"carapace", {0.09f, 0.07f, 0.06f}}};
    rig.bones = {
        {"Body", -1, {0.f, 0.175f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {BoneShape::Box, {1.2f, 0.35f, 1.f}}}};
    return model;
  }
  rig.materials = {{"bone", {0.82f, 0.78f, 0.66f}}};
  // The head's parent is bone 0, the hips, so it stands at 0.9 + 0.72 = 1.62, the height of the
  // skull's collider at scale 1.
  rig.bones = {{"Hips", -1, {0.f, 0.9f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {BoneShape::Capsule, {0.7f, 1.8f, 0.7f}}},
               {"Head", 0, {0.f, 0.72f, 0.f}}};
  return model;
}

// The bone a look piece hangs on: that of its first attachment, or none.
std::string_view BoneOfPiece(const engine::anim::Rig& rig, std::string_view piece) {
  for (const engine::anim::RigAttachment& a : rig.attachments)
    if (a.name == piece) return rig.bones[std::size_t(a.bone)].name;
  return {};
}

}  // namespace

std::shared_ptr<const RigModel> LoadEnemyRig(EnemyRigKind kind, const std::filesystem::path& contentDir) {
  engine::anim::RigResult result =
      engine::anim::LoadRigFile(contentDir / "enemies" / std::string(FileOf(kind)));
  return result ? result.model : StandIn(kind);  // the reader logged why
}

std::shared_ptr<const RigModel> EnemyRigModel(EnemyRigKind kind) {
  // Indexed by the enum's value: a fourth kind needs a fourth slot.
  static std::array<std::shared_ptr<const RigModel>, 3> models;
  std::shared_ptr<const RigModel>& model = models[std::size_t(kind)];
  if (!model) model = LoadEnemyRig(kind, engine::Application::ContentPath());
  return model;
}

void AddEnemyRig(engine::Object& model, EnemyRigKind kind) {
  AddEnemyRig(model, kind, EnemyRigModel(kind));
}

void AddEnemyRig(engine::Object& model, EnemyRigKind kind, std::shared_ptr<const RigModel> rigModel) {
  model.AddComponent<engine::anim::Animator>(rigModel->controller);
  auto& rig = model.AddComponent<EnemyRig>(rigModel);
  if (kind == EnemyRigKind::Spider) {
    rig.Follow("Body", "Body");
    return;
  }
  rig.Follow("Body", "Hips");
  rig.Follow("Head", "Head");
  for (std::string_view piece : {"WoodenShield", "BronzeShield", "Helmet", "Dagger", "Spear"})
    if (std::string_view bone = BoneOfPiece(rig.rig(), piece); !bone.empty()) rig.Attach(piece, bone);
}

}  // namespace game
