#pragma once
// XM_CrateGetBullet: what an ammunition crate adds to its damage handler. Hit, it shows its
// ammunition icon; broken, it grants the player one ammunition refill for a random weapon held.
//
// The player's inventory is looked up when the crate breaks, not when it is enabled: the pool's
// preload enables every copy once, in scenes that may hold no player yet. The grant goes to the
// inventory bridge on the player (a component answering "RandomGetBullet") when there is one;
// otherwise straight to the framework's inventory: a held weapon drawn at random, each equally
// likely, receives one magazine of spare rounds. Either way the world's combat tally counts the
// rounds added.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "framework/inventory.h"

namespace game {

class XM_CrateGetBullet : public engine::Component {
 public:
  engine::Ref<engine::Component> myXM_DamageHandler;  // the crate's damage handler (set in the template)
  engine::Ref<engine::Object> BulletSprite;  // the ammunition icon; without one the crate grants nothing
  engine::Ref<framework::PlayerInventory> myXM_PlayerInventory;  // found when the crate breaks

  void DoDamageMessage();
  void DoDieMessage();
  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_CrateGetBullet, DoDamageMessage),
                  ENGINE_MESSAGE(XM_CrateGetBullet, DoDieMessage))

 protected:
  void OnEnable() override;

 private:
  void GrantRandomRefill(engine::Object& player);
};

// The rounds one grant adds for a held weapon: a full magazine (the same figure the offers use).
int RefillRounds(const framework::WeaponItem& weapon);

}  // namespace game
