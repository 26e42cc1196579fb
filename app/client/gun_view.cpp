#include "app/client/gun_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/client/gun_models.h"
#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/camera.h"
#include "framework/character_body.h"
#include "framework/inventory.h"
#include "framework/player_events.h"
#include "framework/weapon.h"
#include "framework/weapon_handler.h"
#include "framework/weapon_reloader.h"
#include "game/level/xm_game_ui.h"
#include "game/state/combat_tally.h"

namespace app::client {
namespace {

constexpr float kStrideMetres = 1.7f;      // one side-to-side sway per this much walked
constexpr float kWalkingSpeed = 4.f;       // metres per second at which the bob is full
constexpr float kBobSettleSeconds = 0.2f;  // the bob eases in and out over about this long
constexpr float kGunNearClip = 0.01f;      // metres: the gun's own depth range starts close …
constexpr float kGunFarClip = 4.f;         // … and ends just past the longest barrel
constexpr glm::vec3 kFlashColour{1.f, 0.82f, 0.42f};
constexpr glm::vec3 kFlashCore{1.f, 0.97f, 0.8f};
constexpr glm::vec3 kMarkColour{0.05f, 0.045f, 0.04f};

glm::mat4 Posed(const glm::mat4& base, const GunOffset& o) {
  glm::mat4 m = glm::translate(base, o.position);
  // A positive pitch lifts the muzzle (+Z towards +Y); a positive roll tips the top to the left.
  m = glm::rotate(m, glm::radians(-o.pitch), glm::vec3(1.f, 0.f, 0.f));
  return glm::rotate(m, glm::radians(o.roll), glm::vec3(0.f, 0.f, 1.f));
}

GunOffset Sum(std::initializer_list<GunOffset> offsets) {
  GunOffset total;
  for (const GunOffset& o : offsets) {
    total.position += o.position;
    total.pitch += o.pitch;
    total.roll += o.roll;
  }
  return total;
}

glm::mat4 PoseOf(const engine::Transform& t) {
  return glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
}

// The camera the gun is drawn through: the weapon camera above the handler, else the main camera.
const framework::Camera* GunCamera(const framework::WeaponHandler& handler) {
  for (const engine::Transform* t = &handler.transform(); t; t = t->parent())
    if (const auto* camera = t->object().GetComponent<framework::Camera>(); camera && camera->weaponOnly)
      return camera;
  return framework::Camera::Main();
}

// Every layer a shot can hit except the player's own.
engine::LayerMaskBits ShotLayers() {
  engine::LayerMaskBits mask = engine::Physics::DefaultRaycastLayers();
  if (const int player = engine::Layers::NameToLayer("Player"); player >= 0)
    mask &= ~engine::Layers::Bit(player);
  return mask;
}

}  // namespace

framework::WeaponHandler* GunView::FindHandler(engine::World& world) {
  if (framework::WeaponHandler* h = handler_.get()) return h;
  engine::Object* player = world.FindWithTag(engine::Name("Player"));
  framework::WeaponHandler* found =
      player ? player->GetComponentInChildren<framework::WeaponHandler>() : nullptr;
  handler_ = found ? engine::Ref<framework::WeaponHandler>(*found) : engine::Ref<framework::WeaponHandler>();
  return found;
}

Lens GunView::gunLens(float aspect) const {
  return {fieldOfView_, aspect, std::min(kGunNearClip, near_), kGunFarClip};
}

void GunView::TrackWeapon(const std::string& name, double now) {
  if (name == current_) return;
  // Drawing a gun from nothing only raises it; a change lowers the old one first.
  switchedAt_ = current_.empty() ? now - kSwitchLowerSeconds : now;
  outgoing_ = current_;
  current_ = name;
  lastLoaded_ = -1;
  shotAt_ = -1e9;
  reloading_ = false;
}

void GunView::TrackShots(engine::World& world, int loaded, double now) {
  const bool shot = lastLoaded_ >= 0 && loaded < lastLoaded_ && !reloading_;
  lastLoaded_ = loaded;
  if (!shot) return;
  // The round left during the step just run; counting from its start puts the first drawn frame
  // of the kick part way up instead of at nothing.
  shotAt_ = now - double(world.clock().deltaTime);
  ++shots_;
  framework::WeaponHandler* handler = handler_.get();
  const framework::Weapon* weapon = handler ? handler->CurrentWeapon() : nullptr;
  const engine::Object* origin = handler ? handler->shotOrigin.get() : nullptr;
  const framework::Camera* main = framework::Camera::Main();
  const engine::Transform* from = origin ? &origin->transform() : main ? &main->transform() : nullptr;
  engine::PhysicsScene* physics = engine::PhysicsScene::Find(world);
  if (!weapon || !from || !physics) return;
  engine::PhysicsHit hit;
  if (physics->Raycast(from->position(), from->forward(), weapon->def.range, ShotLayers(), hit))
    impacts_.Add(hit.point, hit.normal, now);
}

void GunView::TrackTally(const engine::World& world, double now) {
  const game::CombatTally* tally = world.FindService<game::CombatTally>();
  if (!tally) return;
  // The first look only learns the counts: hits from before the client looked show no marker.
  if (lastHits_ >= 0 && tally->hits > lastHits_) {
    hitAt_ = now;
    headshot_ = tally->headshots > lastHeadshots_;
  }
  lastHits_ = tally->hits;
  lastHeadshots_ = tally->headshots;
}

void GunView::Update(engine::World& world) {
  const double now = world.clock().time;
  const float dt = float(std::clamp(now - lastTime_, 0.0, 0.25));
  lastTime_ = now_ = now;
  TrackTally(world, now);
  hud_ = {};
  hud_.hitMarker = std::max(0.f, 1.f - float(now - hitAt_) / kHitMarkerSeconds);
  hud_.headshot = headshot_;
  if (const framework::Camera* main = framework::Camera::Main()) hud_.fieldOfView = main->fieldOfView;
  gunVisible_ = false;
  gunItems_.clear();
  light_ = {};

  framework::WeaponHandler* handler = FindHandler(world);
  if (!handler || !handler->isActiveAndEnabled()) return;
  hud_.armed = true;
  const game::XM_GameUI* level = game::XM_GameUI::Instance.get();
  hud_.levelHud = level && level->hasAmmoCountText && level->hasHealthCountText;
  const framework::Weapon* weapon = handler->CurrentWeapon();
  const framework::PlayerEvents* hub = handler->events.get();
  framework::PlayerInventory* inventory = handler->inventory.get();
  const framework::WeaponItem* item = inventory ? inventory->Selected() : nullptr;
  hud_.hasWeapon = weapon && item;
  hud_.health = hub ? hub->Health() : 0.f;
  if (item) {
    hud_.loaded = item->loaded;
    hud_.spare = inventory->AmmoCount(item->ammo);
  }
  TrackWeapon(weapon ? weapon->def.name : std::string(), now);
  if (!weapon) return;
  recoil_ = weapon->def.recoil;
  const bool moving = handler->IsMoving();
  hud_.spreadDegrees = moving ? weapon->def.spreadMoving : weapon->def.spreadStill;

  // The reload: its animator's pose when the clip plays, else the time since it began.
  const bool reloading = handler->IsReloading();
  if (reloading && !reloading_) {
    reloadStartedAt_ = now;
    reloadSeconds_ = std::max(weapon->def.reloadTime, 0.05f);
  }
  reloading_ = reloading;
  hud_.reloading = reloading;
  reloadProgress_ = reloading ? std::clamp(float(now - reloadStartedAt_) / reloadSeconds_, 0.f, 0.999f) : 0.f;
  if (reloading)
    if (const auto* reloader = weapon->object().GetComponent<framework::WeaponReloader>())
      if (const engine::anim::Animator* animator = reloader->animator.get()) {
        const engine::anim::AnimPose pose = animator->pose();
        if (pose.state == reloader->reloadState)
          reloadProgress_ = std::clamp(pose.normalizedTime, 0.f, 0.999f);
      }
  if (item) TrackShots(world, item->loaded, now);

  // Walking sways the gun; the sway eases in and out instead of snapping.
  float speed = 0.f;
  if (const framework::CharacterBody* body = handler->body.get()) {
    const glm::vec3 v = body->velocity();
    speed = glm::length(glm::vec2(v.x, v.z));
  } else if (moving) {
    speed = kWalkingSpeed;
  }
  bobPhase_ = std::fmod(bobPhase_ + speed * dt * 6.2831853f / kStrideMetres, 6.2831853f);
  const float target = std::clamp(speed / kWalkingSpeed, 0.f, 1.f);
  bobAmount_ += (target - bobAmount_) * std::min(1.f, dt / kBobSettleSeconds);

  const framework::Camera* camera = GunCamera(*handler);
  if (!camera || !camera->isActiveAndEnabled()) return;  // the scope view hides the gun
  camera_ = PoseOf(camera->transform());
  gunView_ = ViewFromTransform(camera->transform());
  const framework::Camera* main = framework::Camera::Main();
  fieldOfView_ = main ? main->fieldOfView : camera->fieldOfView;
  near_ = camera->nearClip;
  BuildGun(now);
}

void GunView::BuildGun(double now) {
  const SwitchPose change = SwitchMotion(float(now - switchedAt_));
  const std::string& shown = change.showOutgoing && !outgoing_.empty() ? outgoing_ : current_;
  const bool isCurrent = &shown == &current_;
  const ReloadPose reload = isCurrent ? ReloadMotion(reloadProgress_) : ReloadPose{};
  const GunOffset kick = isCurrent ? RecoilKick(float(now - shotAt_), recoil_) : GunOffset{};
  const GunOffset pose =
      Sum({{kGunRestPosition}, SwitchOffset(change), reload.gun, kick, WalkBob(bobPhase_, bobAmount_)});
  const glm::mat4 gun = Posed(camera_, pose);
  const GunModel& model = GunModelFor(shown);
  for (const GunPart& part : model.parts) {
    glm::mat4 local = PartMatrix(part);
    if (part.role == GunPartRole::Magazine) {
      if (!reload.magazineShown) continue;
      local = glm::translate(glm::mat4(1.f), {0.f, -reload.magazineDrop, 0.f}) * local;
    }
    gunItems_.push_back({part.primitive, gun * local, part.colour});
  }
  gunVisible_ = true;

  const float sinceShot = float(now - shotAt_);
  if (!isCurrent || sinceShot < 0.f || sinceShot >= kMuzzleFlashSeconds) return;
  // The flash: a bright star facing the camera and a short cone out of the barrel, turned a little
  // differently each shot, shrinking as it fades; and a light that fades with it.
  const float strength = 1.f - sinceShot / kMuzzleFlashSeconds;
  const float size = 0.6f + 0.4f * strength;
  glm::mat4 muzzle = glm::translate(gun, model.muzzle + glm::vec3(0.f, 0.f, 0.03f));
  muzzle = glm::rotate(muzzle, float(shots_ % 7) * 0.45f, glm::vec3(0.f, 0.f, 1.f));
  for (float turn : {0.f, 0.785f}) {
    const glm::mat4 star = glm::rotate(muzzle, turn, glm::vec3(0.f, 0.f, 1.f));
    gunItems_.push_back(
        {Primitive::Box, glm::scale(star, glm::vec3(0.16f, 0.035f, 0.004f) * size), kFlashColour, 1.f});
  }
  gunItems_.push_back(
      {Primitive::Capsule, glm::scale(muzzle, glm::vec3(0.055f, 0.055f, 0.02f) * size), kFlashCore, 1.f});
  glm::mat4 cone = glm::translate(muzzle, {0.f, 0.f, 0.06f * size});
  cone = glm::rotate(cone, glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
  gunItems_.push_back(
      {Primitive::Cone, glm::scale(cone, glm::vec3(0.06f, 0.13f, 0.06f) * size), kFlashColour, 1.f});
  light_.position = glm::vec3(muzzle[3]);
  light_.colour = kFlashColour * (2.5f * strength);
}

void GunView::AppendImpactItems(std::vector<DrawItem>& out) const {
  for (std::size_t i = 0; i < impacts_.size(); ++i) {
    const ImpactMarks::Mark& mark = impacts_[i];
    const float strength = ImpactMarks::Strength(mark.madeAt, now_);
    if (strength <= 0.f) continue;
    // A thin dark disc flat on the surface, lifted off it so it does not flicker; it shrinks away.
    const glm::vec3 n = mark.normal;
    const glm::vec3 helper = std::abs(n.y) < 0.9f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 u = glm::normalize(glm::cross(helper, n));
    const glm::vec3 w = glm::cross(n, u);
    glm::mat4 model(1.f);
    model[0] = glm::vec4(u, 0.f);
    model[1] = glm::vec4(n, 0.f);
    model[2] = glm::vec4(w, 0.f);
    model[3] = glm::vec4(mark.point + n * 0.006f, 1.f);
    const float across = 0.13f * (0.35f + 0.65f * strength);
    out.push_back({Primitive::Cylinder, glm::scale(model, {across, 0.006f, across}), kMarkColour});
  }
}

}  // namespace app::client
