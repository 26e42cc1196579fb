#pragma once
// The first-person model of each of the seven guns, built from the renderer's unit primitives: the
// parts (body, barrel, magazine, grip, stock, scope) in the gun's own frame, the muzzle point where
// the flash shows, and where the gun rests in the weapon camera's view. Pure data; no OpenGL.
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "app/client/scene_items.h"

namespace app::client {

// What a part is for: the magazine moves on its own during a reload.
enum class GunPartRole { Body, Barrel, Magazine, Grip, Stock, Scope, Sight };

// One primitive of a gun, in the gun's frame (metres; +X right, +Y up, +Z out of the muzzle; the
// origin at the trigger). A lengthwise cylinder lies along +Z; `size` is always the extent along
// the gun's own x, y and z.
struct GunPart {
  GunPartRole role = GunPartRole::Body;
  Primitive primitive = Primitive::Box;
  glm::vec3 size{0.f};
  glm::vec3 centre{0.f};
  glm::vec3 colour{0.3f};
  bool lengthwise = false;
};

struct GunModel {
  std::string_view weapon;  // the WeaponDef name it draws ("AK47")
  std::span<const GunPart> parts;
  glm::vec3 muzzle{0.f};  // gun frame: where the flash starts
};

struct GunBounds {
  glm::vec3 min{0.f}, max{0.f};  // gun frame, metres
  glm::vec3 size() const { return max - min; }
};

// Every gun with a model, in weapon-number order (Deagle first, M95 last).
std::span<const GunModel> GunModels();
// The model of the weapon of that name, or a plain rifle shape (never null) for a gun without one.
const GunModel& GunModelFor(std::string_view weapon);
bool HasGunModel(std::string_view weapon);
// The box round every part of the model.
GunBounds BoundsOf(const GunModel& model);
// The unit primitive's model matrix for a part in the gun's frame.
glm::mat4 PartMatrix(const GunPart& part);

// Where the gun's origin rests in the weapon camera's frame (+X right, +Y up, +Z forward): low and
// to the right, far enough ahead for the near plane.
inline constexpr glm::vec3 kGunRestPosition{0.19f, -0.19f, 0.42f};

}  // namespace app::client
