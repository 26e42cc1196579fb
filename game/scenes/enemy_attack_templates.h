#pragma once
// The enemies' attacks and looks on their templates: the projectile and muzzle-effect templates, the
// shooter with its spawn and muzzle points, the skeleton's look pieces (XM_SkeletonControl over
// XM_MaceSet) and the spider's looks (XM_RandomSpider) with its XM_SpiderFire. Not here: the bodies
// (game_resources.cpp), the behaviours and the rigs.
#include <string_view>

#include "engine/core/object.h"

namespace game {

namespace TemplateNames {
inline constexpr std::string_view SkeletonStrike = "SkeletonStrike";  // the skeleton's blow, short reach
inline constexpr std::string_view MagicShot = "MagicShot";            // the magic skeleton's bolt
inline constexpr std::string_view SpiderSpit = "SpiderSpit";
inline constexpr std::string_view EnemyMuzzleFlash = "EnemyMuzzleFlash";
}  // namespace TemplateNames

// The names the spider's looks go by under its "Model".
inline constexpr std::string_view kSpiderLookNames[] = {"Look0", "Look1", "Look2"};

void RegisterEnemyAttackTemplates();

// A skeleton's strike and look; `model` holds the five look pieces already.
void ArmSkeleton(engine::Object& root, engine::Object& model);
// Turns an armed skeleton into the magic one, which fires bolts from afar.
void GiveMagicShot(engine::Object& root);
// A spider's looks under `model`, and its spit fired by its attack clip.
void ArmSpider(engine::Object& root, engine::Object& model);

}  // namespace game
