#pragma once
// The screenshot set's script: brings a client run to one named state the way a player gets there
// (buttons pressed through the interface, the look and fire input) and says when the frame to save is up.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/client/shot_names.h"
#include "engine/core/world.h"
#include "game/autoplay/offer_closer.h"
#include "game/autoplay/player_parts.h"
#include "game/autoplay/turret.h"

namespace app::client {

// What the client showed in the frame just drawn.
struct ShotFrame {
  bool muzzleFlash = false;  // the drawn gun's muzzle light is lit
};

enum class ShotVerdict {
  Continue,  // run the next frame
  Save,      // the frame just drawn is the shot
  Fail,      // the state cannot be reached; failure() says why
};

class ShotScript {
 public:
  ShotScript(engine::World& world, std::string_view name);

  // The player's hands for the next step of `dt` seconds: presses, look and trigger.
  void BeforeStep(float dt);
  // Whether the coming frame is drawn. Frames on the way are only simulated, which keeps the set quick.
  bool Drawing() const { return stage_ >= stages_.size(); }
  // Called after every frame with what it showed.
  ShotVerdict AfterFrame(const ShotFrame& frame);
  const std::string& failure() const { return failure_; }

 private:
  // What the player does with the controls meanwhile.
  struct Hands {
    bool offers = true;   // take the two free weapons and close the offer screen
    bool aim = false;     // turn toward the nearest enemy in sight
    bool fire = false;    // ... and fire at it (the turret player)
    bool adverts = true;  // close any full-screen advert that comes up
  };
  // One step of the way: wait until `ready` has held for a person's pause, then `act` (a press; an
  // empty answer is success, else what went wrong).
  struct Stage {
    std::string what;  // what is awaited, for the failure message
    Hands hands;
    float limitSeconds = 30.f;
    std::function<bool()> ready;
    std::function<std::string()> act;
  };

  void Build(std::string_view name);
  void ReachHome();
  void ReachArenaChoice();
  void ReachLevel(std::string_view arena, bool closeOffers = true);
  void ReachDeath(std::string_view arena);
  void Then(std::string what, std::function<bool()> ready, std::function<std::string()> act = {},
            float limitSeconds = 30.f);
  std::string Press(std::string_view name);
  void Finish(int settleFrames, Hands hands, std::function<bool(const ShotFrame&)> capture = {});

  void Aim(float dt);
  void CloseAdverts();
  // The nearest skeleton or spider the eye sees, with the point to aim at; false when none.
  bool EnemyInSight(glm::vec3& eye, glm::vec3& point);
  bool AimedAtEnemy();
  float NearestEnemyMetres();
  static bool HudClear();
  bool OnScreen(std::string_view name);
  const Hands& CurrentHands() const;

  engine::World& world_;
  std::string name_;
  std::vector<Stage> stages_;
  std::size_t stage_ = 0;
  float stageSeconds_ = 0.f, heldSeconds_ = 0.f, nextCycleSeconds_ = 0.f;
  Hands finalHands_;
  int settleFrames_ = 0;
  int framesDrawn_ = 0;
  std::function<bool(const ShotFrame&)> capture_;
  game::OfferCloser offers_;
  game::Turret turret_;
  game::PlayerParts parts_;
  game::TargetSearch search_;
  std::vector<engine::Object*> enemies_;
  std::string failure_;
};

}  // namespace app::client
