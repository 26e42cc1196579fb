#include "app/client/scene_items.h"

#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/layout/arena_file.h"
#include "game/scenes/arena_block.h"
#include "game/scenes/game_resources.h"

namespace app::client {
namespace {

struct StandIn {
  std::string_view name;
  Primitive primitive;
  glm::vec3 size;    // metres
  glm::vec3 colour;  // RGB 0..1
};

// Enemies and crates, by template name; their objects stand on the ground at their origin.
constexpr StandIn kStandIns[] = {
    {game::TemplateNames::Skeleton, Primitive::Capsule, {0.7f, 1.8f, 0.7f}, {0.82f, 0.78f, 0.66f}},
    {game::TemplateNames::MagicSkeleton, Primitive::Capsule, {0.75f, 1.9f, 0.75f}, {0.62f, 0.55f, 0.85f}},
    {game::TemplateNames::Spider, Primitive::Box, {1.2f, 0.35f, 1.0f}, {0.09f, 0.07f, 0.06f}},
    {game::TemplateNames::CrateNull, Primitive::Box, {0.8f, 0.8f, 0.8f}, {0.42f, 0.24f, 0.1f}},
    {game::TemplateNames::CrateGetBullet, Primitive::Box, {0.8f, 0.8f, 0.8f}, {0.16f, 0.42f, 0.14f}},
};

const StandIn* StandInFor(const engine::Object& object) {
  for (const StandIn& s : kStandIns)
    if (object.name() == s.name) return &s;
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
  return Primitive::Box;
}

void AddStandIn(const engine::Object& object, const StandIn& standIn, std::vector<DrawItem>& out) {
  const engine::Transform& t = object.transform();
  glm::vec3 feet = t.position();
  // An enemy waiting at a cover point hangs at the point, which is above the ground it stands on.
  const engine::Transform* parent = t.parent();
  if (parent && parent->object().CompareTag("Cover")) feet.y -= game::kCoverPointHeight;
  glm::mat4 model = glm::translate(glm::mat4(1.f), feet) * glm::mat4_cast(t.rotation());
  model = glm::translate(model, {0.f, standIn.size.y * 0.5f, 0.f});
  out.push_back({standIn.primitive, glm::scale(model, standIn.size), standIn.colour});
}

}  // namespace

void CollectDrawItems(const engine::World& world, std::vector<DrawItem>& out,
                      std::vector<engine::Object*>& scratch) {
  out.clear();
  scratch.clear();
  world.Roots(scratch);
  // Depth first over the roots; scratch doubles as the stack.
  while (!scratch.empty()) {
    engine::Object* object = scratch.back();
    scratch.pop_back();
    if (!object->activeSelf() || object->IsDestroying()) continue;
    if (const auto* block = object->GetComponent<game::ArenaBlock>(); block && block->isActiveAndEnabled()) {
      glm::mat4 model = glm::scale(object->transform().localToWorldMatrix(), block->size);
      out.push_back({PrimitiveOf(block->shape), model, block->colour});
    } else if (const StandIn* standIn = StandInFor(*object)) {
      AddStandIn(*object, *standIn, out);
    }
    for (engine::Transform* child : object->transform().children()) scratch.push_back(&child->object());
  }
}

}  // namespace app::client
