#include "app/client/scene_items.h"

#include "app/client/aid_outline.h"

#include "app/client/rig_items.h"

#include "app/client/block_details.h"
#include "app/client/surface_materials.h"

#include <set>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "framework/moving_platform.h"
#include "game/enemies/enemy_rig.h"
#include "game/layout/arena_layout.h"
#include "game/scenes/arena_block.h"
#include "game/scenes/game_resources.h"

namespace app::client {
namespace {

// The size is the full width, height and depth, because it scales a primitive that is one unit
// across on each axis.
struct StandIn {
  std::string_view name;
  Primitive primitive;
  glm::vec3 size;    // metres
  glm::vec3 colour;  // RGB 0..1
  Surface surface;
};

// Enemies and crates, by template name; their objects stand on the ground at their origin.
constexpr StandIn kStandIns[] = {
    {game::TemplateNames::Skeleton,
     Primitive::Capsule,
     {0.7f, 1.8f, 0.7f},
     {0.82f, 0.78f, 0.66f},
     Surface::Bone},
    {game::TemplateNames::MagicSkeleton,
     Primitive::Capsule,
     {0.75f, 1.9f, 0.75f},
     {0.62f, 0.55f, 0.85f},
     Surface::Bone},
    {game::TemplateNames::Spider, Primitive::Box, {1.2f, 0.35f, 1.0f}, {0.09f, 0.07f, 0.06f}, Surface::Metal},
    {game::TemplateNames::CrateNull, Primitive::Box, {0.8f, 0.8f, 0.8f}, {0.42f, 0.24f, 0.1f}, Surface::Wood},
    {game::TemplateNames::CrateGetBullet,
     Primitive::Box,
     {0.8f, 0.8f, 0.8f},
     {0.16f, 0.42f, 0.14f},
     Surface::Wood},
};

// An enemy whose model carries a rig is drawn from its bones instead.
bool HasRig(const engine::Object& object) {
  // Only direct children are searched, and the rig's presence is enough: whether it is enabled is
  // not asked here.
  for (const engine::Transform* child : object.transform().children())
    if (child->object().GetComponent<game::EnemyRig>()) return true;
  return false;
}

const StandIn* StandInFor(const engine::Object& object) {
  for (const StandIn& s : kStandIns)
    if (object.name() == s.name) return HasRig(object) ? nullptr : &s;
  return nullptr;
}

Primitive PrimitiveOf(game::ArenaBlock::Shape shape) {
  switch (shape) {
    case game::ArenaBlock::Shape::Cylinder:
      return Primitive::Cylinder;
    case game::ArenaBlock::Shape::Cone:
      return Primitive::Cone;
    case game::ArenaBlock::Shape::Box:
      break;
  }
  // Box and any value outside the enum end here, so a block always gets a shape.
  return Primitive::Box;
}

void AddStandIn(const engine::Object& object, const StandIn& standIn, std::vector<DrawItem>& out) {
  const engine::Transform& t = object.transform();
  glm::vec3 feet = t.position();
  // An enemy waiting at a cover point hangs at the point, which is above the ground it stands on.
  const engine::Transform* parent = t.parent();
  if (parent && parent->object().CompareTag("Cover")) feet.y -= game::kCoverPointHeight;
  glm::mat4 model = glm::translate(glm::mat4(1.f), feet) * glm::mat4_cast(t.rotation());
  // Primitives are centred on their origin, so the model is lifted by half its height to rest on
  // the ground: a 1.8 m skeleton is centred 0.9 m above its feet. This comes before the scaling,
  // so the lift stays in metres.
  model = glm::translate(model, {0.f, standIn.size.y * 0.5f, 0.f});
  const bool crate =
      standIn.name == game::TemplateNames::CrateNull || standIn.name == game::TemplateNames::CrateGetBullet;
  if (crate) {
    // The matrix is passed unscaled, with the size beside it; the flag is true for CrateGetBullet
    // and false for CrateNull.
    AppendCrate(model, standIn.size, standIn.colour, standIn.name == game::TemplateNames::CrateGetBullet,
                out);
    return;
  }
  out.push_back({standIn.primitive, glm::scale(model, standIn.size), standIn.colour, 0.f, standIn.surface});
}

// Flags everything from index `from` to the end, so the caller must note the list's size before it
// appends. If nothing was appended, nothing is flagged.
void MarkStill(std::vector<DrawItem>& out, std::size_t from) {
  for (std::size_t i = from; i < out.size(); ++i) out[i].still = true;
}

void AddBlock(const engine::Object& object, const game::ArenaBlock& block, std::vector<DrawItem>& out) {
  // Noted before any append, since a detailed block may add several items and all of them must get
  // the same still flag.
  const std::size_t first = out.size();
  const glm::mat4 pose = object.transform().localToWorldMatrix();
  const Primitive primitive = PrimitiveOf(block.shape);
  if (!AppendBlockDetail(object.name(), primitive, pose, block.size, block.colour, out))
    out.push_back(
        {primitive, glm::scale(pose, block.size), block.colour, 0.f, SurfaceOf(object.name(), block.colour)});
  // Doors and lifts ride on their platforms. A block that is moved otherwise (the home scene's door
  // swings open) only costs its shadow being drawn again while it moves.
  if (!object.GetComponent<framework::MovingPlatform>()) MarkStill(out, first);
}

// One primitive of a decoration: its size and the offset of its centre from the prop's foot point
// (metres, in the prop's own frame, before its scale).
struct PropPart {
  Primitive primitive;
  glm::vec3 size;
  // A part that stands on the ground has half its height here. The torch's 1.6 m pole is centred
  // at 0.8; its 0.35 m flame, centred at 1.77, starts at about 1.6, where the pole ends.
  glm::vec3 offset;
  glm::vec3 colour;
  float glow = 0.f;
};

struct PropLook {
  std::string_view kind;
  std::vector<PropPart> parts;
};

constexpr glm::vec3 kBone{0.86f, 0.82f, 0.7f};
constexpr glm::vec3 kFlame{1.f, 0.62f, 0.18f};
constexpr glm::vec3 kIron{0.16f, 0.16f, 0.18f};
constexpr glm::vec3 kWood{0.36f, 0.24f, 0.13f};
constexpr glm::vec3 kStone{0.62f, 0.62f, 0.64f};

// Built on the first call and kept until the program ends, so the pointers LookOfProp returns into
// it stay valid.
const std::vector<PropLook>& PropLooks() {
  static const std::vector<PropLook> looks = {
      {"skull", {{Primitive::Capsule, {0.24f, 0.22f, 0.26f}, {0.f, 0.11f, 0.f}, kBone}}},
      {"candle",
       {{Primitive::Cylinder, {0.08f, 0.25f, 0.08f}, {0.f, 0.125f, 0.f}, {0.92f, 0.9f, 0.8f}},
        {Primitive::Cone, {0.05f, 0.08f, 0.05f}, {0.f, 0.29f, 0.f}, kFlame, 1.f}}},
      {"torch",
       {{Primitive::Cylinder, {0.08f, 1.6f, 0.08f}, {0.f, 0.8f, 0.f}, kWood},
        {Primitive::Cone, {0.22f, 0.35f, 0.22f}, {0.f, 1.77f, 0.f}, kFlame, 1.f}}},
      {"lantern",
       {{Primitive::Cylinder, {0.06f, 2.2f, 0.06f}, {0.f, 1.1f, 0.f}, kIron},
        {Primitive::Box, {0.28f, 0.36f, 0.28f}, {0.f, 2.2f, 0.f}, {1.f, 0.8f, 0.4f}, 0.9f}}},
      {"brazier",
       {{Primitive::Cylinder, {0.7f, 0.8f, 0.7f}, {0.f, 0.4f, 0.f}, kIron},
        {Primitive::Cone, {0.5f, 0.5f, 0.5f}, {0.f, 1.05f, 0.f}, kFlame, 1.f}}},
      {"banner",
       {{Primitive::Cylinder, {0.08f, 3.f, 0.08f}, {0.f, 1.5f, 0.f}, kWood},
        {Primitive::Box, {0.9f, 1.4f, 0.04f}, {0.f, 2.2f, 0.f}, {0.55f, 0.08f, 0.08f}}}},
      {"reeds", {{Primitive::Cone, {0.5f, 1.1f, 0.5f}, {0.f, 0.55f, 0.f}, {0.42f, 0.5f, 0.22f}}}},
      {"crow", {{Primitive::Capsule, {0.18f, 0.2f, 0.34f}, {0.f, 0.1f, 0.f}, {0.05f, 0.05f, 0.06f}}}},
      {"pigeons", {{Primitive::Capsule, {0.16f, 0.16f, 0.26f}, {0.f, 0.08f, 0.f}, {0.55f, 0.56f, 0.6f}}}},
      {"bell", {{Primitive::Cone, {0.9f, 0.9f, 0.9f}, {0.f, 0.45f, 0.f}, {0.62f, 0.5f, 0.22f}}}},
      {"mill-wheel", {{Primitive::Cylinder, {3.f, 0.4f, 3.f}, {0.f, 1.5f, 0.f}, kWood}}},
      {"angel-statue",
       {{Primitive::Box, {0.9f, 0.6f, 0.9f}, {0.f, 0.3f, 0.f}, kStone},
        {Primitive::Capsule, {0.5f, 1.6f, 0.5f}, {0.f, 1.4f, 0.f}, kStone},
        {Primitive::Box, {1.4f, 0.7f, 0.1f}, {0.f, 1.8f, -0.2f}, kStone}}},
      {"iron-gate", {{Primitive::Box, {2.4f, 2.6f, 0.08f}, {0.f, 1.3f, 0.f}, kIron}}},
      // A post under a roof that has nothing else holding it up; `scale` is its height.
      {"roof-post", {{Primitive::Box, {0.1f, 1.f, 0.1f}, {0.f, 0.5f, 0.f}, kWood}}},
  };
  return looks;
}

const PropLook* LookOfProp(std::string_view kind) {
  for (const PropLook& look : PropLooks())
    if (look.kind == kind) return &look;
  return nullptr;
}

}  // namespace

void AppendPropItems(const game::ArenaLayout& layout, std::vector<DrawItem>& out) {
  static const PropLook unknown{
      "", {{Primitive::Box, {0.3f, 0.3f, 0.3f}, {0.f, 0.15f, 0.f}, {0.5f, 0.5f, 0.5f}}}};
  // Lives for one call: a kind is reported once per layout built, however many props share it.
  std::set<std::string> warned;
  for (const game::ArenaProp& prop : layout.props) {
    const PropLook* look = LookOfProp(prop.kind);
    if (!look) {
      if (warned.insert(prop.kind).second)
        engine::Log::Warningf("arena {}: decoration kind '{}' has no look; drawn as a small grey block",
                              engine::LogValue(layout.name), engine::LogValue(prop.kind));
      look = &unknown;
    }
    // Zero or a negative scale counts as 1, so a prop is neither flattened to nothing nor
    // mirrored.
    const float scale = prop.scale > 0.f ? prop.scale : 1.f;
    glm::mat4 base = glm::translate(glm::mat4(1.f), prop.position) *
                     glm::mat4_cast(engine::EulerToQuat({0.f, prop.yawDegrees, 0.f}));
    // The scale acts on offsets as well as sizes, keeping the parts joined: at scale 2 the torch's
    // flame is centred 3.54 m up. It is uniform, so a roof-post of scale 3 is 3 m tall and 0.3 m
    // thick.
    base = glm::scale(base, glm::vec3(scale));
    const std::size_t first = out.size();
    for (const PropPart& part : look->parts)
      out.push_back({part.primitive, glm::scale(glm::translate(base, part.offset), part.size), part.colour,
                     part.glow, SurfaceOf(prop.kind, part.colour)});
    MarkStill(out, first);
  }
}

void CollectDrawItems(const engine::World& world, std::vector<DrawItem>& out,
                      std::vector<engine::Object*>& scratch) {
  out.clear();
  scratch.clear();
  world.Roots(scratch);
  // Depth first over the roots; scratch doubles as the stack.
  while (!scratch.empty()) {
    engine::Object* object = scratch.back();
    // Popped before the children are pushed, or the pop would remove a child instead.
    scratch.pop_back();
    // Skipping here drops the whole subtree, as its children are never pushed. That is why the
    // object's own active flag is enough: an inactive ancestor has already ended the walk.
    if (!object->activeSelf() || object->IsDestroying()) continue;
    // The first match wins, so an object yields one kind of drawing at most. A disabled block or
    // rig falls through to the later tests.
    if (const auto* block = object->GetComponent<game::ArenaBlock>(); block && block->isActiveAndEnabled()) {
      AddBlock(*object, *block, out);
    } else if (const auto* rig = object->GetComponent<game::EnemyRig>(); rig && rig->isActiveAndEnabled()) {
      AppendRigItems(*rig, out, EnemyOutline(*object));
    } else if (const StandIn* standIn = StandInFor(*object)) {
      AddStandIn(*object, *standIn, out);
    }
    // Children are visited whatever their parent drew, even nothing. The last child comes off the
    // stack first; the order repeats while the tree is unchanged, which matters because the
    // renderer compares still items in order to decide whether to redraw their shadow map.
    for (engine::Transform* child : object->transform().children()) scratch.push_back(&child->object());
  }
}

}  // namespace app::client
