#pragma once
// The parts of the player an automated player works through: the object tagged "Player", its look
// control and mobile input (for the look drag), its weapon handler and its body's collider.
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/look.h"
#include "framework/weapon_handler.h"

namespace game {

struct PlayerParts {
  engine::Ref<engine::Object> player;
  engine::Ref<framework::TouchLookControl> look;
  engine::Ref<framework::MobileInput> mobile;
  engine::Ref<framework::WeaponHandler> handler;
  engine::Ref<engine::Collider> body;

  // Looks them up while they are missing; true once the look control and the weapon handler are there.
  bool Find(engine::World& world);
};

}  // namespace game
