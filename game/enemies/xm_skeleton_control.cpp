/*
 * Turns the level's skeleton look into a set of visible pieces. OnEnable picks one Be method from
 * the current type, the Be method names just the pieces that are worn, and Wear applies the set to
 * all five. The Be methods can also be called directly, but the next enable chooses again from the
 * level's type.
 */
#include "game/enemies/xm_skeleton_control.h"

#include "game/state/xm_data.h"

namespace game {
namespace {

// An empty reference is skipped, so a rig that lacks a piece can still be dressed.
void Show(const engine::Ref<engine::Object>& piece, bool on) {
  if (engine::Object* o = piece.get()) o->SetActive(on);
}

}  // namespace

void XM_SkeletonControl::OnEnable() {
  switch (XM_Data.CurrentSkeletonType) {
    case SkeletonType::Skeleton_None:
      BeSkeleton_None();
      return;
    case SkeletonType::Skeleton_Dagger:
      BeSkeleton_Dagger();
      return;
    case SkeletonType::Skeleton_Spear:
      BeSkeleton_Spear();
      return;
    case SkeletonType::Skeleton_Dagger_WoodenShield:
      BeSkeleton_Dagger_WoodenShield();
      return;
    case SkeletonType::Skeleton_Dagger_BronzeShield:
      BeSkeleton_Dagger_BronzeShield();
      return;
    case SkeletonType::Skeleton_Spear_WoodenShield:
      BeSkeleton_Spear_WoodenShield();
      return;
    case SkeletonType::Skeleton_Spear_BronzeShield:
      BeSkeleton_Spear_BronzeShield();
      return;
    case SkeletonType::Skeleton_Dagger_BronzeShield_Helmet:
      BeSkeleton_Dagger_BronzeShield_Helmet();
      return;
    case SkeletonType::Skeleton_Spear_BronzeShield_Helmet:
      BeSkeleton_Spear_BronzeShield_Helmet();
      return;
  }
  // Any other value leaves the pieces as they are.
}

void XM_SkeletonControl::BeSkeleton_None() {
  // An empty Pieces has all its flags false, so this hides the five pieces instead of leaving them
  // alone.
  Wear({});
}
void XM_SkeletonControl::BeSkeleton_Dagger() {
  Wear({.dagger = true});
}
void XM_SkeletonControl::BeSkeleton_Spear() {
  Wear({.spear = true});
}
void XM_SkeletonControl::BeSkeleton_Dagger_WoodenShield() {
  // The flags must be named in the order Pieces declares them, or this does not compile; those
  // left out stay false.
  Wear({.dagger = true, .woodenShield = true});
}
void XM_SkeletonControl::BeSkeleton_Dagger_BronzeShield() {
  Wear({.dagger = true, .bronzeShield = true});
}
void XM_SkeletonControl::BeSkeleton_Spear_WoodenShield() {
  Wear({.spear = true, .woodenShield = true});
}
void XM_SkeletonControl::BeSkeleton_Spear_BronzeShield() {
  Wear({.spear = true, .bronzeShield = true});
}
void XM_SkeletonControl::BeSkeleton_Spear_BronzeShield_Helmet() {
  Wear({.spear = true, .bronzeShield = true, .helmet = true});
}
void XM_SkeletonControl::BeSkeleton_Dagger_BronzeShield_Helmet() {
  Wear({.dagger = true, .bronzeShield = true, .helmet = true});
}

// Sets each piece on or off explicitly, since a pooled skeleton may still wear its last look.
// Going from spear, bronze shield and helmet to dagger and wooden shield switches two pieces on
// and the other three off.
void XM_SkeletonControl::Wear(const Pieces& pieces) {
  Show(Dagger, pieces.dagger);
  Show(Spear, pieces.spear);
  Show(WoodenShield, pieces.woodenShield);
  Show(BronzeShield, pieces.bronzeShield);
  Show(Helmet, pieces.helmet);
}

}  // namespace game
