/*
 * Runs the player's guns: each frame OnUpdate turns input into a weapon change, a reload or a
 * shot, and a selection change makes ShowSelected pick the visible gun as `current_`. With a hub,
 * a reload goes through its activity: the start test calls CanStartReload, `started` runs
 * BeginReload, and the reloader reports back through OnReloadTimeUp or OnReloadInterrupted, which
 * stop the activity. Without a hub, the same steps are called directly. `reloading_` names the
 * reloader whose reports count, and two game-time marks, `fireBlockedUntil_` and `nextShotAt_`,
 * hold back the next shot.
 */
#include "framework/weapon_handler.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "framework/camera.h"
#include "framework/character_body.h"
#include "framework/input.h"
#include "framework/inventory.h"
#include "framework/look.h"
#include "framework/player_events.h"
#include "framework/weapon.h"
#include "framework/weapon_reloader.h"

namespace framework {

void WeaponHandler::OnCreate() {
  // The hub is looked up first because its inventory is preferred. If the hub is absent or has no
  // inventory yet, the search through the parents fills the gap.
  if (!events) events = engine::Ref<PlayerEvents>(object().GetComponentInParent<PlayerEvents>());
  if (!inventory && events) inventory = events->inventory;
  if (!inventory) inventory = engine::Ref<PlayerInventory>(object().GetComponentInParent<PlayerInventory>());
  if (!body) body = engine::Ref<CharacterBody>(object().GetComponentInParent<CharacterBody>());
}

void WeaponHandler::OnEnable() {
  if (PlayerInventory* inv = inventory.get()) inv->selectionChanged.Add<&WeaponHandler::ShowSelected>(*this);
  if (PlayerEvents* hub = events.get()) {
    // The test holds a reference instead of `this`, so it answers false once the handler is gone.
    engine::Ref<WeaponHandler> self(*this);
    hub->reload.startTest = [self] {
      const WeaponHandler* h = self.get();
      return h && h->CanStartReload();
    };
    hub->reload.started.Add<&WeaponHandler::BeginReload>(*this);
    hub->reload.stopped.Add<&WeaponHandler::OnReloadStopped>(*this);
  }
}

void WeaponHandler::OnDisable() {
  if (PlayerInventory* inv = inventory.get())
    inv->selectionChanged.Remove<&WeaponHandler::ShowSelected>(*this);
  if (PlayerEvents* hub = events.get()) {
    // Puts back the refusing test rather than an empty one, which would let a reload start with no
    // one to carry it out.
    hub->reload.startTest = PlayerEvents::NoReload;
    hub->reload.started.Remove<&WeaponHandler::BeginReload>(*this);
    hub->reload.stopped.Remove<&WeaponHandler::OnReloadStopped>(*this);
  }
  // A trigger still held when the handler is enabled again therefore counts as a fresh press.
  wasHeld_ = false;
}

void WeaponHandler::OnStart() {
  ShowSelected();
}

// Shows the gun of the selected item and hides every other; a switch ends the reload in progress
// (its reloader hears it is hidden).
void WeaponHandler::ShowSelected() {
  // Cancelled before `current_` changes, while the reload and the current gun still belong
  // together.
  if (WeaponReloader* r = reloading_.get()) r->Cancel();
  const PlayerInventory* inv = inventory.get();
  const WeaponItem* item = inv ? inv->Selected() : nullptr;
  scratch_.clear();
  // Inactive objects are included because the guns hidden earlier must be found to be shown again.
  object().GetComponentsInChildren(scratch_, /*includeInactive=*/true);
  Weapon* shown = nullptr;
  for (Weapon* w : scratch_) {
    // Only the first gun with a matching name is shown; a second one with that name stays hidden.
    bool selected = item && !shown && item->type == engine::Name(w->def.name);
    if (selected) shown = w;
    // A gun on the handler's own object is never switched, as hiding it would deactivate the
    // handler too.
    if (&w->object() != &object()) w->object().SetActive(selected);
  }
  current_ = engine::Ref<Weapon>(shown);
}

// A true result also guarantees that the inventory exists, which CanStartReload, OnUpdate and
// TryFire rely on when they use it unchecked. Without a hub, only the inventory has to be enabled.
bool WeaponHandler::CanAct() const {
  const PlayerInventory* inv = inventory.get();
  if (!inv || !inv->enabled()) return false;
  const PlayerEvents* hub = events.get();
  return !hub || (hub->gameplayInput() && !hub->dead.IsActive());
}

bool WeaponHandler::IsReloading() const {
  const WeaponReloader* r = reloading_.get();
  return r && r->IsReloading();
}

// Needs a gun with a reloader, room in the magazine and at least one spare round. It changes
// nothing, so it can serve as the hub's start test.
bool WeaponHandler::CanStartReload() const {
  if (!CanAct() || IsReloading()) return false;
  const Weapon* weapon = current_.get();
  const WeaponItem* item = inventory->Selected();
  if (!weapon || !item || item->loaded >= item->magazine) return false;
  if (!weapon->object().GetComponent<WeaponReloader>()) return false;
  return inventory->AmmoCount(item->ammo) > 0;
}

bool WeaponHandler::TryStartReload() {
  // The hub calls back into CanStartReload and BeginReload, so neither is called here; doing so
  // would begin the reload twice.
  if (PlayerEvents* hub = events.get()) return hub->reload.TryStart();
  if (!CanStartReload()) return false;
  BeginReload();
  return true;
}

void WeaponHandler::BeginReload() {
  Weapon* weapon = current_.get();
  WeaponReloader* reloader = weapon ? weapon->object().GetComponent<WeaponReloader>() : nullptr;
  if (!reloader) {  // nothing to reload with: the activity must not stay on
    if (PlayerEvents* hub = events.get()) hub->reload.Stop();
    return;
  }
  reloader->reloadTime = weapon->def.reloadTime;
  // Set before Begin, because reports from any reloader other than this one are ignored.
  reloading_ = engine::Ref<WeaponReloader>(*reloader);
  fireBlockedUntil_ = engine::Time::time() + double(firePauseAfterReload);
  reloader->Begin(*this);
}

// The hub's reload activity stopped from outside (the player died): the reload gives nothing.
void WeaponHandler::OnReloadStopped() {
  if (WeaponReloader* r = reloading_.get(); r && r->IsReloading()) r->Cancel();
}

void WeaponHandler::OnReloadTimeUp(WeaponReloader& reloader) {
  // A late report from a reloader that is no longer current must not add rounds or stop a newer
  // reload.
  if (reloading_.get() != &reloader) return;
  // Forgotten before the hub's Stop below, whose `stopped` event runs OnReloadStopped; that then
  // finds nothing to cancel.
  reloading_.Reset();
  PlayerInventory* inv = inventory.get();
  WeaponItem* item = inv ? inv->Selected() : nullptr;
  Weapon* weapon = current_.get();
  // Rounds go in only if the gun that was reloaded is still the current one. With 12 of 30 loaded
  // it asks for 18; if the inventory hands over 5, the magazine holds 17.
  if (item && weapon && &weapon->object() == &reloader.object())
    item->loaded += inv->TakeAmmo(item->ammo, item->magazine - item->loaded);
  if (PlayerEvents* hub = events.get()) hub->reload.Stop();
}

void WeaponHandler::OnReloadInterrupted(WeaponReloader& reloader) {
  if (reloading_.get() != &reloader) return;
  // Cleared first for the same reason as in OnReloadTimeUp: stopping the activity comes back to
  // OnReloadStopped.
  reloading_.Reset();
  fireBlockedUntil_ = 0;  // the pause belonged to the reload that did not happen
  if (PlayerEvents* hub = events.get()) hub->reload.Stop();
}

// Only horizontal speed counts, so falling straight down is not moving. Without a body, the move
// input stands in for speed.
bool WeaponHandler::IsMoving() const {
  if (const CharacterBody* b = body.get()) {
    glm::vec3 v = b->velocity();
    return glm::length(glm::vec2(v.x, v.z)) > movingSpeed;
  }
  return glm::length(Input::Current().move) > 0.1f;
}

void WeaponHandler::OnUpdate() {
  const InputFrame& input = Input::Current();
  bool held = input.fireHeld;
  bool pressed = held && !wasHeld_;
  // Updated even while the player cannot act, so a trigger pulled during that time is not taken
  // for a fresh press afterwards. Recoil settles during that time too.
  wasHeld_ = held;
  recoilPitch_ = std::max(0.f, recoilPitch_ - recoilRecovery * engine::Time::deltaTime());
  if (!CanAct()) return;
  if (input.nextWeaponPressed) {
    if (PlayerEvents* hub = events.get()) {
      hub->TryNextWeapon();
    } else {
      inventory->SelectNext();
    }
  }
  if (input.reloadPressed) TryStartReload();
  TryFire(pressed, held);
}

void WeaponHandler::TryFire(bool pressed, bool held) {
  Weapon* weapon = current_.get();
  WeaponItem* item = inventory->Selected();
  if (!weapon || !item || !TouchArea::Allows(TouchArea::Kind::Shoot) || IsReloading()) return;
  const WeaponDef& def = weapon->def;
  if (!(def.automatic ? held : pressed)) return;
  double now = engine::Time::time();
  if (now < fireBlockedUntil_ || now < nextShotAt_) return;
  if (item->loaded <= 0) {
    // Raised on the press alone, so holding the trigger on an empty automatic does not repeat it
    // every frame.
    if (pressed) dryFired.Raise(def);
    return;
  }
  // Keep the cadence of a held trigger exact (a shot due mid-frame counts from when it was due);
  // a fresh press starts it from now.
  bool firingOn = nextShotAt_ > 0 && now - nextShotAt_ < double(engine::Time::deltaTime()) + 1e-9;
  // At 600 rounds per minute the interval is 0.1 s. A shot due at 1.00 but fired at 1.01 in a
  // 0.016 s frame puts the next at 1.10, not 1.11; one fired at 2.00 after a pause puts it at
  // 2.10.
  nextShotAt_ = (firingOn ? nextShotAt_ : now) + def.ShotInterval();
  Shoot(def, *item);
}

void WeaponHandler::Shoot(const WeaponDef& def, WeaponItem& item) {
  // TryFire has checked that a round is loaded, so the count cannot drop below 0. The round is
  // spent even when no bullet factory is set.
  --item.loaded;
  const engine::Transform& origin = ShotOrigin();
  // Recoil lifts the aim (a negative pitch looks up); spread scatters round it.
  glm::quat aim = origin.rotation() * engine::EulerToQuat({-recoilPitch_, 0.f, 0.f});
  float spread = IsMoving() ? def.spreadMoving : def.spreadStill;
  if (bulletFactory) {
    BulletShot shot;
    shot.bulletTemplate = def.bullet;
    shot.weapon = def.name;
    shot.position = origin.position();
    shot.rotation = SpreadAim(aim, spread);
    shot.damage = def.damage;
    shot.range = def.range;
    bulletFactory(shot);
  }
  // Added after the bullet is made, so a shot lifts only those that follow; the total stops at
  // `maxRecoil`.
  recoilPitch_ = std::min(maxRecoil, recoilPitch_ + def.recoil);
  fired.Raise(def);
}

// A direction uniform over the disc the cone of `spreadDegrees` cuts one metre ahead.
glm::quat WeaponHandler::SpreadAim(const glm::quat& aim, float spreadDegrees) const {
  if (spreadDegrees <= 0.f) return aim;
  // The square root keeps shots from crowding the centre: a random 0.25 gives half the radius, and
  // the disc within half the radius holds a quarter of the area.
  float radius = std::tan(glm::radians(spreadDegrees)) * std::sqrt(engine::Random::value());
  float angle = engine::Random::Range(0.f, glm::two_pi<float>());
  glm::vec3 local = glm::normalize(glm::vec3(radius * std::cos(angle), radius * std::sin(angle), 1.f));
  glm::vec3 direction = aim * local;
  // The aim's own up direction keeps its roll. The scattered direction always has a forward part,
  // so it is never parallel to that up.
  return glm::quatLookAtLH(direction, aim * glm::vec3(0.f, 1.f, 0.f));
}

// An explicitly set origin wins, then the main camera, then the handler's own transform, so there
// is always a place to shoot from.
const engine::Transform& WeaponHandler::ShotOrigin() const {
  if (const engine::Object* o = shotOrigin.get()) return o->transform();
  if (const Camera* camera = Camera::Main()) return camera->transform();
  return transform();
}

}  // namespace framework
