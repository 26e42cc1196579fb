#pragma once
// What the client shows of the player's guns, read from the world after each frame's steps: the
// drawn gun in the weapon camera's space (kick, reload, weapon change, walking bob), the muzzle
// flash and its light, the impact marks of the player's shots (cast by the client for drawing
// only), the hit marker from the world's CombatTally, and the facts the HUD and crosshair show.
// Holds handles only; owns no scene object and changes nothing in the world.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/client/gun_motion.h"
#include "app/client/scene_items.h"
#include "app/client/view_math.h"
#include "engine/core/handle.h"

namespace framework {
class WeaponHandler;
}

namespace app::client {

inline constexpr float kMuzzleFlashSeconds = 0.06f;  // game seconds a flash shows after a shot
inline constexpr float kHitMarkerSeconds = 0.35f;    // game seconds a hit marker shows

// The HUD's facts this frame.
struct CombatHud {
  bool armed = false;     // the player has a weapon handler (the HUD shows)
  bool levelHud = false;  // the level's own HUD shows the rounds and health (its texts exist)
  bool hasWeapon = false;
  int loaded = 0, spare = 0;
  float health = 0.f;
  bool reloading = false;
  float spreadDegrees = 0.f;  // of the next shot, still or moving
  float fieldOfView = 60.f;   // the main camera's, degrees
  float hitMarker = 0.f;      // 1 just after a hit … 0 (none)
  bool headshot = false;      // the marker is for a headshot
};

// A light where the last shot left the muzzle: world position, colour × strength (0 when dark).
struct MuzzleLight {
  glm::vec3 position{0.f};
  glm::vec3 colour{0.f};
};

class GunView {
 public:
  // Reads the world once per drawn frame, after its steps: the player's weapon handler (under the
  // object tagged "Player"), its gun, shots (rounds leaving the magazine), reloads and the tally.
  void Update(engine::World& world);

  // The drawn gun with its flash, in world space, and whether there is one to draw; the view and
  // lens of the camera it is drawn through (the weapon camera, else the main camera).
  bool gunVisible() const { return gunVisible_; }
  const std::vector<DrawItem>& gunItems() const { return gunItems_; }
  const glm::mat4& gunView() const { return gunView_; }
  Lens gunLens(float aspect) const;
  // The world's impact marks, to draw with the scene.
  void AppendImpactItems(std::vector<DrawItem>& out) const;
  MuzzleLight muzzleLight() const { return light_; }
  const CombatHud& hud() const { return hud_; }
  const ImpactMarks& impacts() const { return impacts_; }

 private:
  framework::WeaponHandler* FindHandler(engine::World& world);
  void TrackWeapon(const std::string& name, double now);
  void TrackShots(engine::World& world, int loaded, double now);
  void TrackTally(const engine::World& world, double now);
  void BuildGun(double now);

  engine::Ref<framework::WeaponHandler> handler_;
  std::string current_, outgoing_;  // weapon names; empty: none
  float recoil_ = 0.f;              // degrees per shot of the current gun
  int lastLoaded_ = -1;             // -1: not known yet (no shot can be told)
  double switchedAt_ = -1e9, shotAt_ = -1e9, reloadStartedAt_ = 0, lastTime_ = 0;
  float reloadSeconds_ = 1.f, reloadProgress_ = 0.f;
  bool reloading_ = false;
  float bobPhase_ = 0.f, bobAmount_ = 0.f;
  unsigned shots_ = 0;  // turns each flash a little differently
  int lastHits_ = -1, lastHeadshots_ = -1;
  double hitAt_ = -1e9;
  bool headshot_ = false;
  double now_ = 0;
  glm::mat4 camera_{1.f};  // the gun camera's world pose (no scale)
  glm::mat4 gunView_{1.f};
  float fieldOfView_ = 60.f, near_ = 0.05f;
  bool gunVisible_ = false;
  std::vector<DrawItem> gunItems_;
  ImpactMarks impacts_;
  MuzzleLight light_;
  CombatHud hud_;
};

}  // namespace app::client
