#pragma once
// XM_SkeletonControl: dresses a skeleton in the current level's look. Every enable reads
// XM_Data.CurrentSkeletonType and switches the five pieces (dagger, spear, wooden and bronze shield,
// helmet) on or off to match, so each skeleton the pool hands out wears the look of its level.
// Not here: choosing the look (the level load) and drawing the pieces (the skeleton's rig).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class XM_SkeletonControl : public engine::Component {
 public:
  engine::Ref<engine::Object> WoodenShield, BronzeShield, Helmet, Dagger, Spear;

  void BeSkeleton_None();
  void BeSkeleton_Dagger();
  void BeSkeleton_Spear();
  void BeSkeleton_Dagger_WoodenShield();
  void BeSkeleton_Dagger_BronzeShield();
  void BeSkeleton_Spear_WoodenShield();
  void BeSkeleton_Spear_BronzeShield();
  void BeSkeleton_Spear_BronzeShield_Helmet();
  void BeSkeleton_Dagger_BronzeShield_Helmet();

 protected:
  void OnEnable() override;

 private:
  struct Pieces {
    bool dagger = false, spear = false, woodenShield = false, bronzeShield = false, helmet = false;
  };
  void Wear(const Pieces& pieces);
};

}  // namespace game
