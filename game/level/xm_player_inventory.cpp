/*
 * Drives the framework inventory from one table of seven weapon rows, whose member pointers reach
 * into this component and into XM_Data. Creation clears ownership, the start handler brings the
 * inventory into line with whatever ownership was set since, and OnUpdateWeaponList gives weapons
 * as they become owned. Ammunition requests, whether by weapon, by number or at random, end in
 * GrantAmmo. OnUpdateAmmo carries counts the other way, from the inventory into XM_Data and the
 * settings. A weapon can be given only after SetWeaponItems has filled its item.
 */
#include "game/level/xm_player_inventory.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/storage/settings.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/level/xm_game_ui.h"
#include "game/state/xm_data.h"

namespace game {

// One weapon of the bridge: its item, ownership and given flags, spare rounds in the game state,
// and the fixed texts. `rounds` are both the rounds loaded when given and one grant's spare rounds.
struct XM_PlayerInventory::Row {
  int id;
  std::string_view name;
  // These are pointers to members, not to data: they are applied to `this` or to XM_Data at each
  // use, so one static table serves whichever component instance is running.
  framework::WeaponDef XM_PlayerInventory::*item;
  int XM_DataState::*owned;
  bool XM_PlayerInventory::*given;
  int XM_DataState::*spare;
  int rounds;
  std::string_view tip;
  std::string_view givenLog;
};

const std::array<XM_PlayerInventory::Row, 7>& XM_PlayerInventory::Rows() {
  using P = XM_PlayerInventory;
  using D = XM_DataState;
  // Row order is a rule: the id is the row's index plus one. Lookups by weapon number use id - 1
  // directly, so a row moved out of order would grant or count another weapon's ammunition.
  static const std::array<Row, 7> rows{{
      {1, "Deagle", &P::Deagle, &D::has_Deagle_Count, &P::hasGetDeagle, &D::has_DeagelBullet_Count, 12,
       "Add Deagle Bullet !", "has get deagle"},
      {2, "AK47", &P::AK47, &D::has_AK47_Count, &P::hasGetAK47, &D::has_AK47Bullet_Count, 30,
       "Add AK47 Bullet !", "has get ak47"},
      {3, "M4A1", &P::M4A1, &D::has_M4A1_Count, &P::hasGetM4A1, &D::has_M4A1Bullet_Count, 30,
       "Add M4A1 Bullet !", "has get m4a1"},
      {4, "MAC10", &P::MAC10, &D::has_MAC10_Count, &P::hasGetMAC10, &D::has_MAC10Bullet_Count, 30,
       "Add MAC10 Bullet !", "has get mac10"},
      {5, "P90", &P::P90, &D::has_P90_Count, &P::hasGetP90, &D::has_P90Bullet_Count, 50, "Add P90 Bullet !",
       "has get p90"},
      {6, "AUG", &P::AUG, &D::has_AUG_Count, &P::hasGetAUG, &D::has_AUGBullet_Count, 30, "Add AUG Bullet !",
       "has get aug"},
      {7, "M95", &P::M95, &D::has_M95_Count, &P::hasGetM95, &D::has_M95Bullet_Count, 5, "Add M95 Bullet !",
       "has get m95"},
  }};
  return rows;
}

// A weapon the catalog does not list keeps the item it had; if that item's name is empty, Give
// refuses it later.
void XM_PlayerInventory::SetWeaponItems(const framework::WeaponCatalog& catalog) {
  for (const Row& row : Rows())
    if (const framework::WeaponDef* def = catalog.Find(row.name)) this->*row.item = *def;
}

void XM_PlayerInventory::OnCreate() {
  if (!myInventory)
    myInventory =
        engine::Ref<framework::PlayerInventory>(object().GetComponent<framework::PlayerInventory>());
  // Ownership and given flags restart from zero with each new component, so an offer has to set
  // ownership after this point. The spare counts are left alone, because OnStart adds them for the
  // weapons owned by then.
  for (const Row& row : Rows()) {
    XM_Data.*row.owned = 0;
    this->*row.given = false;
  }
}

void XM_PlayerInventory::OnStart() {
  framework::PlayerInventory* inventory = myInventory.get();
  if (!inventory) return;
  // An owned weapon ends up present with its stored spare rounds added; an unowned one is removed,
  // even if the framework inventory began with it.
  for (const Row& row : Rows()) {
    const framework::WeaponDef& item = this->*row.item;
    if (XM_Data.*row.owned != 0) {
      // Given already when ownership came before the first frame (an offer closed at once).
      if (!inventory->FindWeapon(engine::Name(item.name), row.id)) Give(row);
      // Spare rounds come on top of the loaded ones: for an AK47 given just above with 60 stored,
      // Give passes 30 loaded rounds and this call adds 60 spare.
      inventory->AddAmmo(engine::Name(item.ammo), XM_Data.*row.spare);
    } else {
      inventory->RemoveWeapon(engine::Name(item.name), row.id);
    }
  }
}

// Puts the weapon item into the framework inventory with its rounds loaded; false when it cannot.
bool XM_PlayerInventory::Give(const Row& row) {
  framework::PlayerInventory* inventory = myInventory.get();
  const framework::WeaponDef& item = this->*row.item;
  if (!inventory) {
    engine::Log::Errorf("XM_PlayerInventory on '{}': no framework inventory on the player; {} is not given",
                        object().name(), row.name);
    return false;
  }
  // An empty name marks an item that was not filled in, and without a name the framework inventory
  // would have nothing to find the weapon by.
  if (item.name.empty()) {
    engine::Log::Errorf(
        "XM_PlayerInventory on '{}': weapon {} is owned but has no item (missing from the guns file); "
        "it is not given",
        object().name(), row.name);
    return false;
  }
  inventory->GiveWeapon(item, row.rounds, row.id);
  return true;
}

void XM_PlayerInventory::OnUpdateWeaponList() {
  for (const Row& row : Rows()) {
    if (XM_Data.*row.owned == 0 || this->*row.given) continue;
    // The flag is set only after Give succeeds, so a weapon refused for a missing item or
    // inventory is tried again at the next call.
    if (!Give(row)) continue;
    this->*row.given = true;
    engine::Log::Info(row.givenLog);
  }
}

void XM_PlayerInventory::GrantAmmo(const Row& row) {
  // The sound comes before the ownership check: a grant for a weapon not owned is heard, but adds
  // no rounds and shows no tip.
  if (SoundManager* sounds = SoundManager::Instance.get()) sounds->Play2DSound(gunPickUp, 1.f, 0.f);
  if (XM_Data.*row.owned == 0) return;
  if (framework::PlayerInventory* inventory = myInventory.get())
    inventory->AddAmmo(engine::Name((this->*row.item).ammo), row.rounds);
  ShowGreenTip(row.tip);
}

// The level controller's one-line tips panel, when the arena has one: the text in green, then shown.
void XM_PlayerInventory::ShowGreenTip(std::string_view text) {
  XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui) return;
  if (engine::ui::Text* tips = ui->tipsText.get()) {
    tips->color = {0.f, 1.f, 0.f, 1.f};
    tips->SetText(text);
  }
  ui->OnShowTipsUI();
}

void XM_PlayerInventory::AddBulletFor(int weaponId) {
  // Weapon 7 reads row 6, while 0 and 8 fail the range check before any index is formed.
  if (weaponId >= 1 && weaponId <= int(Rows().size())) GrantAmmo(Rows()[std::size_t(weaponId - 1)]);
}

void XM_PlayerInventory::AddDeagleBullet() {
  AddBulletFor(1);
}
void XM_PlayerInventory::AddAK47Bullet() {
  AddBulletFor(2);
}
void XM_PlayerInventory::AddM4A1Bullet() {
  AddBulletFor(3);
}
void XM_PlayerInventory::AddMAC10Bullet() {
  AddBulletFor(4);
}
void XM_PlayerInventory::AddP90Bullet() {
  AddBulletFor(5);
}
void XM_PlayerInventory::AddAUGBullet() {
  AddBulletFor(6);
}
void XM_PlayerInventory::AddM95Bullet() {
  AddBulletFor(7);
}

void XM_PlayerInventory::RandomGetBullet() {
  bool anyGiven = false;
  for (const Row& row : Rows()) anyGiven = anyGiven || this->*row.given;
  // The draw below ends only on a given weapon, so with none given it would loop forever.
  if (!anyGiven) return;
  // Draw until a given weapon comes up: every given weapon is equally likely.
  for (;;) {
    // The draw has to stay within 1 to 7, since r - 1 indexes the seven rows. With only the AK47
    // and P90 given, a 3 is thrown away and drawn again, and a 5 grants 50 P90 rounds.
    const int r = engine::Random::Range(1, 8);
    engine::Log::Info("i = " + std::to_string(r));
    const Row& row = Rows()[std::size_t(r - 1)];
    if (this->*row.given) {
      GrantAmmo(row);
      return;
    }
  }
}

void XM_PlayerInventory::OnPlayerReborn() {
  if (framework::PlayerInventory* inventory = myInventory.get()) inventory->SetEnabled(true);
}

void XM_PlayerInventory::OnUpdateAmmo() {
  struct Stored {
    int id;
    std::string_view key;
  };
  // The settings keys are spelled out because they cannot be derived from the rows: weapon 7 is
  // stored under a Barrett key while its field says M95. Weapon 1 has no entry, so its spare count
  // is not copied here.
  static constexpr Stored kStored[] = {{2, "has_AK47Bullet_Count"},  {3, "has_M4A1Bullet_Count"},
                                       {4, "has_MAC10Bullet_Count"}, {5, "has_P90Bullet_Count"},
                                       {6, "has_AUGBullet_Count"},   {7, "has_BarrettBullet_Count"}};
  const framework::PlayerInventory* inventory = myInventory.get();
  if (!inventory) return;
  for (const Stored& s : kStored) {
    const Row& row = Rows()[std::size_t(s.id - 1)];
    const int spare = inventory->AmmoCount(AmmoOf(s.id));
    // The inventory's count replaces the old one instead of being added to it, so calling this
    // repeatedly does not inflate the number.
    XM_Data.*row.spare = spare;
    engine::Settings::SetInt(s.key, spare);
  }
}

engine::Name XM_PlayerInventory::AmmoOf(int weaponId) const {
  if (weaponId < 1 || weaponId > int(Rows().size())) return {};
  return engine::Name((this->*Rows()[std::size_t(weaponId - 1)].item).ammo);
}

}  // namespace game
