// The weapon and ammunition offers: the offer screen's two views, the random draw, the free and paid
// picks, and the dispatch of every completed rewarded video to what its placement names.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "framework/pause.h"
#include "game/audio/sound_manager.h"
#include "game/frontend/text_keys.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/level/xm_player_inventory.h"
#include "game/services/ads.h"
#include "game/services/orva.h"
#include "game/state/xm_data.h"
#include "sdk/localization/localization.h"

namespace game {
namespace {

using Weapons = XM_GameUI::Weapons;

constexpr glm::vec4 kGreen{0.f, 1.f, 0.f, 1.f};
constexpr glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};

// What the offers know of each weapon, in weapon-number order (Deagle is 1).
struct WeaponRow {
  // hasWeaponList stores these names, and ownership is tested by comparing against them.
  std::string_view name;
  XM_GameUI::Panel XM_GameUI::*model;  // its display model on the offer screen
  int XM_DataState::*flag;             // the ownership flag a grant sets
  std::string_view label;              // the rounds one ammunition grant adds
};
// Row order is part of the contract: RowOf and RandomGetWeapon both read weapon n at index n - 1,
// and the drawn number is cast straight to Weapons. A row moved without its enumerator would pair
// a weapon with another one's model and flag.
constexpr std::array<WeaponRow, 7> kWeaponRows{{
    {XM_GameUI::Gun_Deagle, &XM_GameUI::Deagle_1, &XM_DataState::has_Deagle_Count, "+ 12"},
    {XM_GameUI::Gun_AK47, &XM_GameUI::AK47_2, &XM_DataState::has_AK47_Count, "+ 30"},
    {XM_GameUI::Gun_M4A1, &XM_GameUI::M4A1_3, &XM_DataState::has_M4A1_Count, "+ 30"},
    {XM_GameUI::Gun_MAC10, &XM_GameUI::MAC10_4, &XM_DataState::has_MAC10_Count, "+ 30"},
    {XM_GameUI::Gun_P90, &XM_GameUI::P90_5, &XM_DataState::has_P90_Count, "+ 50"},
    {XM_GameUI::Gun_AUG, &XM_GameUI::AUG_6, &XM_DataState::has_AUG_Count, "+ 30"},
    {XM_GameUI::Gun_M95, &XM_GameUI::M95_7, &XM_DataState::has_M95_Count, "+ 5"},
}};

// Gives null for a number outside 1 to 7, which callers take as a slot with no weapon to show.
// Number 7 maps to index 6, the M95 row.
const WeaponRow* RowOf(Weapons weapon) {
  const int n = int(weapon);
  return n >= 1 && n <= int(kWeaponRows.size()) ? &kWeaponRows[std::size_t(n - 1)] : nullptr;
}

// These small helpers skip a reference that is not set, so an arena lacking some of the offer
// widgets still runs the rest of the flow.
void Show(const XM_GameUI::Panel& panel, bool shown) {
  if (engine::Object* o = panel.get()) o->SetActive(shown);
}
void Show(const XM_GameUI::ButtonRef& button, bool shown) {
  if (engine::ui::Button* b = button.get()) b->object().SetActive(shown);
}
void SetText(const XM_GameUI::Label& label, std::string_view text) {
  if (engine::ui::Text* t = label.get()) t->SetText(text);
}
std::string TextOf(const XM_GameUI::Label& label) {
  const engine::ui::Text* t = label.get();
  return t ? t->text() : std::string();
}

// Puts a display model on an anchor, at the anchor's origin.
void PlaceOn(engine::Object& model, engine::Object& anchor) {
  model.transform().SetParent(&anchor.transform(), false);
  model.transform().SetLocalPosition(glm::vec3(0.f));
  // A model laid out as UI has an anchored position of its own, which is zeroed as well.
  if (auto* rect = model.GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({0.f, 0.f});
}

void Play2D(const engine::ClipRef& clip) {
  if (SoundManager* sounds = SoundManager::Instance.get()) sounds->Play2DSound(clip, 1.f, 0.f);
}

// Null when there is no hub or the hub has no ads, so callers test the result before each use.
Ads* HubAds() {
  return Orva::Instance ? Orva::Instance->ads() : nullptr;
}

// The current language's text of `key` with `argument` filled in; `english` when the table in force
// has no row for it (an arena built without the localisation table still reads right).
std::string Localized(std::string_view key, std::string english, std::string_view argument = {}) {
  const sdk::localization::Localization& texts = sdk::localization::Get();
  if (!texts.HasText(key)) return english;
  return texts.Text(key, argument);
}

template <auto Handler>
void Listen(const XM_GameUI::ButtonRef& button, XM_GameUI& ui) {
  if (engine::ui::Button* b = button.get()) b->onClick.Add<Handler>(ui);
}

}  // namespace

// The fields and scene objects of one slot.
struct XM_GameUI::SlotParts {
  // The members are references, so writing through a SlotParts changes the controller's own
  // fields. They are filled by position in Slot, and many neighbours share a type: two Panel
  // entries swapped there would still compile and show the wrong object.
  Weapons& weapon;
  bool& hasGetWeapon;
  std::string& weaponName;
  bool& hasGetBullet;
  Label& weaponText;
  Panel& weaponVideo;
  Panel& weaponPoint;
  ButtonRef& bulletBtn;
  Label& bulletText;
  Label& count1;
  Label& count2;
  Panel& gift;
  Panel& free;
  Panel& bulletVideo;
  Panel& paid;
  Panel& bulletPoint;
  AdPlacement weaponPlacement;
  AdPlacement bulletPlacement;
};

// Maps a slot letter to its fields, which lets the weapon and ammunition code be written once for
// all three slots. The struct is built anew on each call, but every copy refers to the same
// fields, so a change made through one is seen through another.
XM_GameUI::SlotParts XM_GameUI::Slot(OfferSlot slot) {
  switch (slot) {
    case OfferSlot::A:
      return {myCurrentWeaponA,
              hasGetWeaponA,
              WeaponAName,
              hasGetBulletA,
              chooseWeaponAText,
              chooseWeaponVideoA,
              WeaponAPoint,
              chooseBulletABtn,
              chooseBulletAText,
              addBulletA1Count,
              addBulletA2Count,
              chooseBulletAGiftObj,
              freeAddBulletA,
              chooseBulletVideoA,
              videoADA,
              addBulletWeaponAPoint,
              AdPlacement::RwdGetWeaponA,
              AdPlacement::RwdGetBulletA};
    case OfferSlot::B:
      return {myCurrentWeaponB,
              hasGetWeaponB,
              WeaponBName,
              hasGetBulletB,
              chooseWeaponBText,
              chooseWeaponVideoB,
              WeaponBPoint,
              chooseBulletBBtn,
              chooseBulletBText,
              addBulletB1Count,
              addBulletB2Count,
              chooseBulletBGiftObj,
              freeAddBulletB,
              chooseBulletVideoB,
              videoADB,
              addBulletWeaponBPoint,
              AdPlacement::RwdGetWeaponB,
              AdPlacement::RwdGetBulletB};
    case OfferSlot::C:
      // Slot C leaves the switch and uses the return below, which also gives the function a result
      // on every path.
      break;
  }
  return {myCurrentWeaponC,
          hasGetWeaponC,
          WeaponCName,
          hasGetBulletC,
          chooseWeaponCText,
          chooseWeaponVideoC,
          WeaponCPoint,
          chooseBulletCBtn,
          chooseBulletCText,
          addBulletC1Count,
          addBulletC2Count,
          chooseBulletCGiftObj,
          freeAddBulletC,
          chooseBulletVideoC,
          videoADC,
          addBulletWeaponCPoint,
          AdPlacement::RwdGetWeaponC,
          AdPlacement::RwdGetBulletC};
}

// --- Wiring ---------------------------------------------------------------------------------------

void XM_GameUI::BtnListenOffers() {
  // A click handler carries no slot argument, so each slot has its own small method that passes
  // its letter to the shared code.
  Listen<&XM_GameUI::OnClickChooseWeaponUIWeaponABtn>(chooseWeaponABtn, *this);
  Listen<&XM_GameUI::OnClickChooseWeaponUIWeaponBBtn>(chooseWeaponBBtn, *this);
  Listen<&XM_GameUI::OnClickChooseWeaponUIWeaponCBtn>(chooseWeaponCBtn, *this);
  Listen<&XM_GameUI::OnClickChooseWeaponUIBulletABtn>(chooseBulletABtn, *this);
  Listen<&XM_GameUI::OnClickChooseWeaponUIBulletBBtn>(chooseBulletBBtn, *this);
  Listen<&XM_GameUI::OnClickChooseWeaponUIBulletCBtn>(chooseBulletCBtn, *this);
  Listen<&XM_GameUI::OnClickChooseWeaponUICloseBtn>(CloseChooseWeaponBtn, *this);
  Listen<&XM_GameUI::OnClickAddBulletBtn>(addBulletBtn, *this);
}

void XM_GameUI::OnEnableOffers() {
  Ads* ads = HubAds();
  if (!ads) return;
  ads->OnRewardVideoCompletedEvent.Add<&XM_GameUI::OnRewardVideoCompleted>(*this);
  // The subscribed object is remembered so that OnDisableOffers removes the handler from that same
  // one, without asking the hub again.
  rewardAds_ = engine::Ref<Ads>(*ads);
}

void XM_GameUI::OnDisableOffers() {
  if (Ads* ads = rewardAds_.get())
    ads->OnRewardVideoCompletedEvent.Remove<&XM_GameUI::OnRewardVideoCompleted>(*this);
  // After the reset a second disable finds no ads object and does nothing.
  rewardAds_.Reset();
}

void XM_GameUI::OnClickChooseWeaponUIWeaponABtn() {
  ChooseWeapon(OfferSlot::A);
}
void XM_GameUI::OnClickChooseWeaponUIWeaponBBtn() {
  ChooseWeapon(OfferSlot::B);
}
void XM_GameUI::OnClickChooseWeaponUIWeaponCBtn() {
  ChooseWeapon(OfferSlot::C);
}
void XM_GameUI::OnClickChooseWeaponUIBulletABtn() {
  ChooseBullet(OfferSlot::A);
}
void XM_GameUI::OnClickChooseWeaponUIBulletBBtn() {
  ChooseBullet(OfferSlot::B);
}
void XM_GameUI::OnClickChooseWeaponUIBulletCBtn() {
  ChooseBullet(OfferSlot::C);
}
bool XM_GameUI::RandomGetWeaponA() {
  return RandomGetWeapon(OfferSlot::A);
}
bool XM_GameUI::RandomGetWeaponB() {
  return RandomGetWeapon(OfferSlot::B);
}
bool XM_GameUI::RandomGetWeaponC() {
  return RandomGetWeapon(OfferSlot::C);
}
void XM_GameUI::GetWeaponABullet() {
  GetWeaponBullet(OfferSlot::A);
}
void XM_GameUI::GetWeaponBBullet() {
  GetWeaponBullet(OfferSlot::B);
}
void XM_GameUI::GetWeaponCBullet() {
  GetWeaponBullet(OfferSlot::C);
}

// --- The weapon view ------------------------------------------------------------------------------

engine::Routine XM_GameUI::ShowChooseWeaponUI() {
  Show(gameUI, false);
  co_await engine::WaitForSeconds(1.0);
  Show(chooseWeaponRoot, true);
  Show(chooseBulletRoot, false);
  Show(chooseWeaponUI, true);
  ScreenHistory::Of(world()).Shown("Offer");
  // The pause comes last because the wait above counts game time: pausing before it would keep the
  // second from running out and the screen from opening.
  framework::TimePause::SetPaused(true);
}

// The first two picks are free and the later ones go through a rewarded video. With the count at 0
// the first tap draws and returns at 1; the second draws, reaches 2 and opens the paid stage; the
// third skips this block and asks for a video.
void XM_GameUI::ChooseWeapon(OfferSlot slot) {
  Play2D(buttonSound);
  if (currentGetWeaponCount < 2) {
    RandomGetWeapon(slot);
    // The pick is counted whatever the draw returned, so the close button still appears after two
    // taps when every weapon is already owned.
    ++currentGetWeaponCount;
    if (currentGetWeaponCount < 2) return;
    // Both free picks are made: every further pick costs a video.
    for (OfferSlot other : {OfferSlot::A, OfferSlot::B, OfferSlot::C}) {
      SlotParts parts = Slot(other);
      // After two picks in different slots, only the third slot gets the video mark.
      if (!parts.hasGetWeapon) Show(parts.weaponVideo, true);
    }
    Show(CloseChooseWeaponBtn, true);
    return;
  }
  // The placement has to be set before the video starts, because OnRewardVideoCompleted reads it
  // to learn which slot was paid for. The weapon itself is given later, by PaidGetWeapon.
  GameData.RwdPlacement = Slot(slot).weaponPlacement;
  Ads* ads = HubAds();
  if (ads && ads->HasRewardAd()) {
    ads->ShowRewardAd();
    return;
  }
  ShowTip(kRed, Localized(TextKeys::kVideoNotReadyTryLater, "Video not ready,Try later!"));
}

// Draws a weapon the player does not own yet, records it as owned and puts its model into the
// slot. Returns false, with nothing changed, when no weapon is left. Free picks and paid ones both
// come through here.
bool XM_GameUI::RandomGetWeapon(OfferSlot slot) {
  // With all seven owned there is nothing left to draw, and the slot stays as it was.
  const bool allOwned = std::all_of(kWeaponRows.begin(), kWeaponRows.end(), [&](const WeaponRow& row) {
    return std::find(hasWeaponList.begin(), hasWeaponList.end(), row.name) != hasWeaponList.end();
  });
  // This exit also protects the loop below, which would never end with all seven names in the
  // list.
  if (allOwned) return false;
  Play2D(gunPickUp);
  int r = 0;
  // Draws again until the name is not in the list. The numbers run from 1 to 7, so a 3 reads index
  // 2, the M4A1 row. With six weapons owned only one number is accepted, and the loop repeats
  // until it comes up.
  do {
    r = engine::Random::Range(1, 8);
    currentGetWeaponName = kWeaponRows[std::size_t(r - 1)].name;
  } while (std::find(hasWeaponList.begin(), hasWeaponList.end(), currentGetWeaponName) !=
           hasWeaponList.end());

  const WeaponRow& row = kWeaponRows[std::size_t(r - 1)];
  hasWeaponList.push_back(currentGetWeaponName);
  XM_Data.*row.flag = 1;
  SlotParts parts = Slot(slot);
  // The slot's earlier weapon stays owned but makes room on the anchor for the new one.
  if (const WeaponRow* earlier = RowOf(parts.weapon))
    if (engine::Object* old = (this->*earlier->model).get();
        old && parts.weaponPoint && old->transform().parent() == &parts.weaponPoint->transform())
      old->SetActive(false);
  if (engine::Object* model = (this->*row.model).get(); model && parts.weaponPoint) {
    PlaceOn(*model, *parts.weaponPoint);
    model->SetActive(true);
  }
  // This must follow the step that hides the earlier model, since that step finds it through the
  // slot's old weapon number.
  parts.weapon = Weapons(r);
  parts.hasGetWeapon = true;
  parts.weaponName = currentGetWeaponName;
  ShowTip(kGreen,
          Localized(TextKeys::kGetWeapon, "Get Weapon : " + currentGetWeaponName, currentGetWeaponName));
  SetText(parts.weaponText, currentGetWeaponName);
  // Weapon draws and ammunition grants both add to this one count.
  ++offersTaken;
  return true;
}

// Pays out a weapon video. If nothing was left to draw, the slot's video mark and texts stay as
// they are.
void XM_GameUI::PaidGetWeapon(OfferSlot slot) {
  if (!RandomGetWeapon(slot)) return;
  SlotParts parts = Slot(slot);
  Show(parts.weaponVideo, false);
  // RandomGetWeapon has just shown its own tip, and this one replaces its text. parts.weaponName
  // already holds the new name, as the draw wrote it to the same field.
  ShowTip(kGreen, Localized(TextKeys::kAddWeapon, "Add " + parts.weaponName, parts.weaponName));
  SetText(parts.weaponText, currentGetWeaponName);
  // A screen closed while the reward was on its way has handed its weapons over already: this one
  // goes to the player now, or it would stay owned but out of reach.
  if (!OfferScreenShown())
    if (XM_PlayerInventory* bridge = myXM_PlayerInventory.get()) bridge->OnUpdateWeaponList();
}

// Closes the weapon view and the ammunition view alike, since both are opened through the same
// chooseWeaponUI. The weapons drawn meanwhile reach the player here, before the pause is lifted.
void XM_GameUI::OnClickChooseWeaponUICloseBtn() {
  Play2D(buttonSound);
  Show(chooseWeaponUI, false);
  Show(gameUI, true);
  ScreenHistory::Of(world()).Shown("HUD");
  if (XM_PlayerInventory* bridge = myXM_PlayerInventory.get()) bridge->OnUpdateWeaponList();
  framework::TimePause::SetPaused(false);
  if (Ads* ads = HubAds()) ads->HideBannerAd();
  // Back in play, the add-ammunition button offers what is still open.
  TryShowAddBulletBtn();
}

bool XM_GameUI::OfferScreenShown() const {
  const engine::Object* screen = chooseWeaponUI.get();
  // Asks for activity in the hierarchy, so a screen that is itself switched on but sits under a
  // hidden parent counts as closed.
  return screen && screen->activeInHierarchy();
}

// --- The ammunition view --------------------------------------------------------------------------

void XM_GameUI::TryShowAddBulletBtn() {
  // One slot with a weapon and no ammunition grant is enough to show the button. When no slot
  // qualifies the button is left as it is, and it is the click handler that hides it.
  for (OfferSlot s : {OfferSlot::A, OfferSlot::B, OfferSlot::C}) {
    SlotParts parts = Slot(s);
    if (parts.hasGetWeapon && !parts.hasGetBullet) {
      Show(addBulletBtn, true);
      return;
    }
  }
}

void XM_GameUI::OnClickAddBulletBtn() {
  Play2D(buttonSound);
  // Hidden at once so that it cannot be tapped again while the routine waits; closing the screen
  // brings it back if a slot is still open.
  Show(addBulletBtn, false);
  StartRoutine("ShowChooseBulletUI", ShowChooseBulletUI());
}

engine::Routine XM_GameUI::ShowChooseBulletUI() {
  Show(gameUI, false);
  // As in the weapon view, this wait needs running game time and so must come before the pause.
  co_await engine::WaitForSeconds(0.2);
  Show(chooseWeaponRoot, false);
  Show(chooseBulletRoot, true);
  for (OfferSlot s : {OfferSlot::A, OfferSlot::B, OfferSlot::C}) {
    SlotParts parts = Slot(s);
    // A slot without a weapon has nothing to load, and one that has had its grant gets no second
    // one, so both lose their button.
    if (!parts.hasGetWeapon || parts.hasGetBullet) {
      Show(parts.bulletBtn, false);
      continue;
    }
    // The name is copied from the weapon view's label, so both views show the same text for a
    // slot.
    SetText(parts.bulletText, TextOf(parts.weaponText));
    if (const WeaponRow* row = RowOf(parts.weapon)) {
      if (engine::Object* model = (this->*row->model).get(); model && parts.bulletPoint) {
        // There is one display model per weapon, so it is moved here from the weapon view's anchor
        // rather than duplicated.
        PlaceOn(*model, *parts.bulletPoint);
        model->SetActive(true);
      }
      SetText(parts.count1, row->label);
      SetText(parts.count2, row->label);
    }
    // Until the free grant is used, each open slot shows the gift mark; from then on it shows the
    // video mark instead.
    Show(parts.gift, !hasFreeGetBullet);
    Show(parts.bulletVideo, hasFreeGetBullet);
    Show(parts.free, false);
    Show(parts.bulletBtn, true);
  }
  Show(chooseWeaponUI, true);
  ScreenHistory::Of(world()).Shown("Offer");
  framework::TimePause::SetPaused(true);
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
}

// The first ammunition pick over all slots is free and grants at once. With A picked first, A gets
// its rounds and the free mark, while B and C, if they hold weapons, switch to the video mark. A
// later tap on B only starts a video, and the grant arrives through PaidGetBullet.
void XM_GameUI::ChooseBullet(OfferSlot slot) {
  SlotParts parts = Slot(slot);
  // Each slot gets one grant, so a second tap neither adds rounds nor starts a video.
  if (parts.hasGetBullet) return;
  if (hasFreeGetBullet) {
    // Set ahead of the video for the same reason as in ChooseWeapon: the completed reward is
    // matched to its slot by this value.
    GameData.RwdPlacement = parts.bulletPlacement;
    if (Ads* ads = HubAds(); ads && ads->HasRewardAd()) ads->ShowRewardAd();
    return;
  }
  GetWeaponBullet(slot);
  // One flag serves all three slots, and it is also what the view reads the next time it opens.
  hasFreeGetBullet = true;
  Show(parts.gift, false);
  Show(parts.free, true);
  // The free grant is used: the other slots' grants now cost a video.
  for (OfferSlot other : {OfferSlot::A, OfferSlot::B, OfferSlot::C}) {
    if (other == slot) continue;
    SlotParts rest = Slot(other);
    if (!rest.hasGetWeapon) continue;
    Show(rest.gift, false);
    Show(rest.bulletVideo, true);
  }
}

// Shared by the free and the paid grant. The inventory receives the weapon's number, for example 2
// for the AK47, and setting hasGetBullet closes the slot for both the tap handler and the
// add-ammunition button.
void XM_GameUI::GetWeaponBullet(OfferSlot slot) {
  SlotParts parts = Slot(slot);
  if (XM_PlayerInventory* bridge = myXM_PlayerInventory.get()) bridge->AddBulletFor(int(parts.weapon));
  parts.hasGetBullet = true;
  ++offersTaken;
}

void XM_GameUI::PaidGetBullet(OfferSlot slot) {
  GetWeaponBullet(slot);
  Show(Slot(slot).paid, false);
}

// --- The reward dispatch --------------------------------------------------------------------------

void XM_GameUI::OnRewardVideoCompleted() {
  // The placement as it stands now is what was paid for: a slot tapped while the reward is on its way
  // must not change it.
  const AdPlacement placement = GameData.RwdPlacement;
  // Behind an open offer screen the game stays stopped, and the reward's second is counted in real
  // time; anywhere else game time runs again and the second is game time.
  if (!OfferScreenShown()) engine::Time::SetTimeScale(1.f);
  // The placement travels by value into the routine, so a new choice written to GameData during
  // the wait does not reach this reward.
  StartRoutine("StartCheckingRewards", StartCheckingRewards(placement));
}

engine::Routine XM_GameUI::StartCheckingRewards(AdPlacement placement) {
  // The clock is chosen once, when the routine begins. If the player closes the screen during the
  // wait, the reward still arrives, and PaidGetWeapon checks the screen again to hand the weapon
  // over.
  if (OfferScreenShown())
    co_await engine::WaitForSecondsRealtime(1.0);
  else
    co_await engine::WaitForSeconds(1.0);
  OnSuccessRewarded(placement);
}

// Sends each placement to the payout of its kind: weapon and ammunition rewards go to the slot
// named by the placement, and a continue revives the player.
void XM_GameUI::OnSuccessRewarded(AdPlacement placement) {
  engine::Log::Info("has reward");
  switch (placement) {
    case AdPlacement::RwdGetWeaponA:
      return PaidGetWeapon(OfferSlot::A);
    case AdPlacement::RwdGetWeaponB:
      return PaidGetWeapon(OfferSlot::B);
    case AdPlacement::RwdGetWeaponC:
      return PaidGetWeapon(OfferSlot::C);
    case AdPlacement::RwdGetBulletA:
      return PaidGetBullet(OfferSlot::A);
    case AdPlacement::RwdGetBulletB:
      return PaidGetBullet(OfferSlot::B);
    case AdPlacement::RwdGetBulletC:
      return PaidGetBullet(OfferSlot::C);
    case AdPlacement::RwdContinueGame:
      return RevivePlayer();
    default:
      return;  // the remove-ads offer and the others handle their own placements
  }
}

// --- Tips -----------------------------------------------------------------------------------------

void XM_GameUI::ShowTip(const glm::vec4& colour, const std::string& text) {
  if (engine::ui::Text* tips = tipsText.get()) {
    tips->color = colour;
    tips->SetText(text);
  }
  // Called even when there is no text object, so showing the tip panel does not depend on the
  // label.
  OnShowTipsUI();
}

}  // namespace game
