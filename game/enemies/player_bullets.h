#pragma once
// The player's bullets and muzzle flash as the weapon handler's bullet factory makes them: each shot
// takes the weapon's bullet template ("playerBullet_AK47" …) from the pool, at the camera and facing
// the shot, with the shot's damage and range, and shows the muzzle flash where the shot starts.
#include <string_view>

#include "engine/core/object.h"
#include "framework/bullet_shot.h"

namespace game {

inline constexpr std::string_view kMuzzleFlashTemplate = "MuzzleFlash";

// The bullet object of one shot, or nullptr (with a warning) when its template is not registered.
engine::Object* SpawnPlayerBullet(const framework::BulletShot& shot);
// A bullet factory for framework::WeaponHandler.
framework::BulletFactory PlayerBulletFactory();

}  // namespace game
