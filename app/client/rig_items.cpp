/*
 * Turns an enemy's current pose into draw items appended to the caller's list, bones first and
 * then the attached pieces. Both passes go through Add, which picks the material and multiplies
 * world, bone and shape matrices into one. The active look may be null, and then the rig's own
 * shapes and materials stand.
 */
#include "app/client/rig_items.h"

#include "app/client/surface_materials.h"

#include "engine/anim/rig.h"
#include "engine/core/transform.h"
#include "game/enemies/enemy_rig.h"

namespace app::client {
namespace {

using engine::anim::BoneShape;

// None falls back to a box here, so callers skip shapeless entries before they reach Add.
Primitive PrimitiveOf(BoneShape shape) {
  switch (shape) {
    case BoneShape::Sphere:
      return Primitive::Sphere;
    case BoneShape::Capsule:
      return Primitive::Capsule;
    case BoneShape::Cylinder:
      return Primitive::Cylinder;
    case BoneShape::Cone:
      return Primitive::Cone;
    case BoneShape::Box:
    case BoneShape::None:
      break;
  }
  return Primitive::Box;
}

void Add(const engine::anim::Rig& rig, const engine::anim::RigLook* look, const glm::mat4& bone,
         const engine::anim::RigShape& shape, BoneShape kind, float thickness, glm::vec4 rim,
         std::vector<DrawItem>& out) {
  // The look may swap the material index. A result outside the rig's list drops the primitive
  // silently, and the test for negatives must come before the cast.
  const int material = look ? look->Material(shape.material) : shape.material;
  if (material < 0 || std::size_t(material) >= rig.materials.size()) return;
  const engine::anim::RigMaterial& m = rig.materials[std::size_t(material)];
  out.push_back({PrimitiveOf(kind), bone * engine::anim::ShapeMatrix(shape, thickness), m.colour, m.glow,
                 SurfaceOf(m.name, m.colour), rim});
}

}  // namespace

void AppendRigItems(const game::EnemyRig& enemy, std::vector<DrawItem>& out, glm::vec4 rim) {
  const engine::anim::Rig& rig = enemy.rig();
  const engine::anim::RigLook* look = enemy.activeLook();
  const glm::mat4 world = enemy.transform().localToWorldMatrix();
  const auto bones = enemy.bones();
  // Stops at the shorter of the two lists, so a bone without a pose is not drawn.
  for (std::size_t i = 0; i < rig.bones.size() && i < bones.size(); ++i) {
    const engine::anim::Bone& bone = rig.bones[i];
    if (bone.look.shape == BoneShape::None) continue;
    const engine::anim::RigLook::GroupStyle* style = look ? look->StyleOf(bone.group) : nullptr;
    // A group style replaces the bone's shape unless its own is None. It cannot give a shape to a
    // bone that has none, since those were skipped above.
    const BoneShape kind = style && style->shape != BoneShape::None ? style->shape : bone.look.shape;
    Add(rig, look, world * engine::anim::ToMatrix(bones[i]), bone.look, kind, style ? style->thickness : 1.f,
        rim, out);
  }
  for (std::size_t i = 0; i < rig.attachments.size(); ++i) {
    if (!enemy.PieceShown(i)) continue;
    const engine::anim::RigAttachment& piece = rig.attachments[i];
    // A negative bone index becomes huge in the cast, so the one comparison rejects it too.
    if (std::size_t(piece.bone) >= bones.size() || piece.look.shape == BoneShape::None) continue;
    // Pieces take the look's materials but no group style, hence their own shape and a thickness
    // of 1.
    Add(rig, look, world * engine::anim::ToMatrix(bones[std::size_t(piece.bone)]), piece.look,
        piece.look.shape, 1.f, rim, out);
  }
}

}  // namespace app::client
