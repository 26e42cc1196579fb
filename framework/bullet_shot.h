#pragma once
// One shot as the weapon handler hands it to the game's bullet factory: which bullet template to
// copy, where (the camera) and facing where (the shot's direction, spread applied), with the
// weapon's damage and range. The factory makes the bullet object, and may pool them.
#include <functional>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace framework {

struct BulletShot {
  std::string_view bulletTemplate;         // the weapon's bullet template name; valid during the call
  std::string_view weapon;                 // the weapon's name; valid during the call
  glm::vec3 position{0.f};                 // world position of the shot's origin (metres)
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // the bullet's world rotation: +Z is the shot's direction
  float damage = 0;
  float range = 0;  // metres
};

// Makes one bullet object per shot. Called on the main thread, once per shot.
using BulletFactory = std::function<void(const BulletShot&)>;

}  // namespace framework
