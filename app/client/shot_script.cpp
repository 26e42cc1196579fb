/*
 * Plays the game to a named screen and picks the frame to save. Build turns the name into a list
 * of stages, each with a condition to wait for, an optional action, a time limit and the hands
 * that play meanwhile. BeforeStep works those hands and moves through the stages; AfterFrame
 * counts drawn frames and gives the verdict. Both share failure_: once it holds a text, no further
 * stage runs and the verdict is Fail. The Reach methods build on each other, and callers change
 * the last stage they pushed, so the order of calls in Build matters.
 */
#include "app/client/shot_script.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_driver.h"
#include "framework/input.h"
#include "game/autoplay/armed_stand.h"
#include "game/autoplay/look_drag.h"
#include "game/frontend/xm_home_ui.h"
#include "game/level/xm_game_ui.h"
#include "game/services/ad_networks.h"
#include "game/services/my_loading.h"
#include "game/services/orva.h"
#include "sdk/ads/ad_screen.h"
#include "sdk/localization/localization.h"

namespace app::client {
namespace {

using ButtonRef = engine::Ref<engine::ui::Button>;

constexpr float kPersonsPause = 0.5f;     // seconds a screen is up before a person taps it
constexpr float kTurnDegrees = 180.f;     // a calm turn toward an enemy, per second
constexpr float kAimedDegrees = 3.f;      // the enemy is in the middle of the view
constexpr float kCloseEnemyMetres = 9.f;  // the fight shot's enemy is this near
constexpr float kInViewMetres = 20.f;     // a level's first enemy near enough to be seen whole
constexpr int kScreenSettleFrames = 30;   // half a second for fades and slides to end

// Null counts as not shown, so a condition can name a piece of interface that does not exist yet.
bool Shown(const engine::Object* o) {
  return o && o->activeInHierarchy();
}
bool Shown(const engine::Ref<engine::Object>& o) {
  return Shown(o.get());
}
bool Shown(const ButtonRef& b) {
  return b.get() && Shown(&b->object());
}

game::XM_HomeUI* Home() {
  return game::XM_HomeUI::Instance.get();
}
game::XM_GameUI* Level() {
  return game::XM_GameUI::Instance.get();
}

// Null when any link of the chain is missing; callers take that as no advert.
sdk::ads::AdScreen* AdvertScreen() {
  game::Orva* hub = game::Orva::Instance.get();
  game::AdNetworks* networks = hub ? hub->adNetworks() : nullptr;
  sdk::ads::AdSimulation* simulation = networks ? networks->Simulation() : nullptr;
  return simulation ? &simulation->Screen() : nullptr;
}

// The loading screen's bar, while the loading screen runs.
const engine::ui::Slider* LoadingBar(engine::World& world) {
  const engine::Object* bar = engine::ui::UiDriver(world).FindByName("LoadingSlider");
  return Shown(bar) ? bar->GetComponent<engine::ui::Slider>() : nullptr;
}

// The home screen's button for an arena.
ButtonRef ArenaButton(const game::XM_HomeUI& home, std::string_view arena) {
  // The first three names are matched and everything else gets the Cemetery button, so a further
  // arena needs its own line here.
  if (arena == "MazeWall") return home.mazeWallBtn;
  if (arena == "Bridge") return home.bridgeBtn;
  if (arena == "Center") return home.centerBtn;
  return home.CemeteryBtn;
}

// An empty text means success. Stage actions follow the same rule, and BeforeStep stores what they
// return as the failure.
std::string PressOutcomeText(std::string_view what, engine::ui::PressOutcome outcome) {
  if (outcome == engine::ui::PressOutcome::Pressed) return {};
  return fmt::format("pressing {} did not work ({})", what, engine::ui::PressOutcomeName(outcome));
}

}  // namespace

// An unknown name does not throw: Build leaves a failure behind, and the first AfterFrame reports
// it.
ShotScript::ShotScript(engine::World& world, std::string_view name)
    : world_(world), name_(name), offers_(world), turret_(world) {
  Build(name);
}

void ShotScript::Then(std::string what, std::function<bool()> ready, std::function<std::string()> act,
                      float limitSeconds) {
  // A new stage starts with the hands of the one before. Changing stages_.back().hands therefore
  // also changes the stages pushed later, but not those already in the list.
  Hands hands = stages_.empty() ? Hands{} : stages_.back().hands;
  stages_.push_back({std::move(what), hands, limitSeconds, std::move(ready), std::move(act)});
}

std::string ShotScript::Press(std::string_view name) {
  return PressOutcomeText(fmt::format("\"{}\"", name), engine::ui::UiDriver(world_).Press(name));
}

// Without a capture test, the first frame after the settling ones is saved.
void ShotScript::Finish(int settleFrames, Hands hands, std::function<bool(const ShotFrame&)> capture) {
  settleFrames_ = settleFrames;
  finalHands_ = hands;
  capture_ = std::move(capture);
}

// The loading screen closes by itself; the home screen's menu shows after its first-visit delay.
void ShotScript::ReachHome() {
  // The last stage of a Reach method is left without an action where it can be the end of a shot;
  // a caller that goes on attaches its press to that stage.
  Then("the home screen's menu", [] { return Home() && Shown(Home()->homeUI) && Shown(Home()->playBtn); });
}

void ShotScript::ReachArenaChoice() {
  ReachHome();
  // This is the stage ReachHome has just pushed. Home() needs no null check here, as the action
  // runs in the same step in which the condition held.
  stages_.back().act = [this] {
    return PressOutcomeText("Play", engine::ui::UiDriver(world_).Press(*Home()->playBtn));
  };
  Then("the arena choice, its door open",
       [] { return Home() && Shown(Home()->mapUI) && Shown(Home()->mazeWallBtn) && !Home()->DoorMoving(); });
}

void ShotScript::ReachLevel(std::string_view arena, bool closeOffers) {
  ReachArenaChoice();
  // The action runs long after this call returns, so it keeps its own copy of the name and not the
  // view.
  std::string name(arena);
  stages_.back().act = [this, name] {
    return PressOutcomeText(name, engine::ui::UiDriver(world_).Press(*ArenaButton(*Home(), name)));
  };
  Then(fmt::format("level 1 of {}", arena), [] { return Level() && Level()->currentLevelCount == 1; });
  stages_.back().limitSeconds = 60.f;
  // Switching the hand off here lets the offer screen stay up, and the stages that follow inherit
  // that.
  if (!closeOffers) {
    stages_.back().hands.offers = false;
    return;
  }
  // The count alone is not enough: the screen or a notice may still cover the HUD when it reaches
  // 2.
  Then("the offer screen taken and closed", [] {
    const game::XM_GameUI* ui = Level();
    return ui && ui->currentGetWeaponCount == 2 && !Shown(ui->chooseWeaponUI) && HudClear();
  });
}

// Standing in the fight without firing until the continue screen comes up.
void ShotScript::ReachDeath(std::string_view arena) {
  ReachLevel(arena);
  Then(
      "the continue screen after a death", [] { return Level() && Shown(Level()->continueUI); }, {}, 240.f);
}

void ShotScript::Build(std::string_view name) {
  // Each shot picks from these. Firing leaves aim off because BeforeStep uses the turret instead
  // of Aim whenever fire is set.
  const Hands still{.offers = true}, aiming{.offers = true, .aim = true},
      firing{.offers = true, .aim = false, .fire = true};
  if (name == "loading") {
    // The bar is drawn from the start; the frame is saved once it is partway.
    Finish(3, still, [this](const ShotFrame&) {
      // With no stages in the list the final hands apply from the first step. Only a frame with
      // the bar between 0.45 and 0.8 is taken; if none comes, AfterFrame gives up by its frame
      // count.
      const engine::ui::Slider* bar = LoadingBar(world_);
      return bar && bar->value() >= 0.45f && bar->value() <= 0.8f;
    });
    return;
  }
  if (name == "home" || name == "home-arabic" || name == "home-japanese") {
    ReachHome();
    if (name != "home") {
      const std::string wanted = name == "home-arabic" ? "Arabic" : "Japanese";
      // This stage only checks the language and does nothing to change it, so a tenth of a second
      // is enough to report a wrong one.
      Then(
          fmt::format("the interface in {} (start with LANG set to its locale)", wanted),
          [wanted] { return sdk::localization::Get().CurrentLanguage() == wanted; }, {}, 0.1f);
    }
    Finish(kScreenSettleFrames, still);
    return;
  }
  if (name == "arena-choice") {
    ReachArenaChoice();
    Finish(kScreenSettleFrames, still);
    return;
  }
  if (name.starts_with("level1-")) {
    // Drops the seven characters of "level1-", so "level1-Bridge" gives "Bridge".
    ReachLevel(name.substr(7));
    stages_.back().hands = aiming;
    // The weapon's "get" notice gone, and the enemy near enough to be more than a dot.
    Then(
        "an enemy in the middle of the view",
        [this] { return AimedAtEnemy() && NearestEnemyMetres() < kInViewMetres && HudClear(); }, {}, 60.f);
    // Aim is tested again for the saved frame, since the enemy can move off or a notice can appear
    // during the 30 settling frames.
    Finish(kScreenSettleFrames, aiming, [this](const ShotFrame&) { return AimedAtEnemy() && HudClear(); });
    return;
  }
  if (name == "offer") {
    ReachLevel("MazeWall", false);
    Then(
        "the offer screen", [] { return Level() && Shown(Level()->chooseWeaponRoot); },
        [this] {
          return PressOutcomeText("the first offer",
                                  engine::ui::UiDriver(world_).Press(*Level()->chooseWeaponABtn));
        });
    Then("the first free weapon taken", [] { return Level() && Level()->currentGetWeaponCount == 1; });
    // The offers hand stays off to the end; otherwise it could act on the next offer before the
    // frame is saved.
    Finish(kScreenSettleFrames, Hands{.offers = false});
    return;
  }
  if (name == "fight") {
    ReachLevel("Center");
    // Holding fire until an enemy comes close, then firing at it; saved on a frame with the flash.
    stages_.back().hands = aiming;
    Then(
        "an enemy close in the fight", [this] { return NearestEnemyMetres() < kCloseEnemyMetres; }, {}, 90.f);
    // The flash is not there on every frame, so after one settling frame the test runs on each
    // frame until one has it.
    Finish(1, firing,
           [](const ShotFrame& frame) { return frame.muzzleFlash && Level() && Shown(Level()->gameUI); });
    return;
  }
  if (name == "scope") {
    // The offers are random draws; the sniper rifle is handed over here as if an offer had drawn it.
    ReachLevel("Bridge");
    stages_.back().act = [] {
      return game::OwnOfferedWeapon("M95") ? std::string() : std::string("the sniper rifle cannot be given");
    };
    // Until the rifle comes up, the next-weapon button cycles through the guns, a second apart.
    Then(
        "the sniper rifle drawn",
        [this] {
          game::XM_GameUI* ui = Level();
          if (!ui) return false;
          // Tested before the press, so the rifle is not cycled away once its scope button shows,
          // even during the pause before the tap.
          if (Shown(ui->zoomBtn)) return true;
          if (Shown(ui->nextWeaponBtn) && stageSeconds_ >= nextCycleSeconds_) {
            // nextCycleSeconds_ is 0 when a stage begins, so the first press comes at once; one at
            // 0.2 s puts the next at 1.2 s. The outcome is ignored, as a press that fails is tried
            // again a second later.
            nextCycleSeconds_ = stageSeconds_ + 1.f;
            engine::ui::UiDriver(world_).Press(*ui->nextWeaponBtn);
          }
          return false;
        },
        [this] {
          return PressOutcomeText("the scope button", engine::ui::UiDriver(world_).Press(*Level()->zoomBtn));
        },
        15.f);
    Then("the scope view", [] { return Level() && Shown(Level()->zoomUI); });
    stages_.back().hands = aiming;
    Finish(kScreenSettleFrames, aiming);
    return;
  }
  if (name == "pause" || name == "options") {
    ReachLevel("Cemetery");
    stages_.back().act = [this] {
      return PressOutcomeText("the pause button", engine::ui::UiDriver(world_).Press(*Level()->pauseBtn));
    };
    Then("the pause menu", [] { return Level() && Shown(Level()->pauseUI); });
    if (name == "options") {
      stages_.back().act = [this]() -> std::string {
        // Looked up first so that a missing button is named as such in the failure.
        if (!engine::ui::UiDriver(world_).FindByName("OptionsButton"))
          return "the pause menu has no button named \"OptionsButton\"";
        return Press("OptionsButton");
      };
      Then("the options screen laid out on a canvas", [this] { return OnScreen("OptionsUI"); });
    }
    Finish(kScreenSettleFrames, still);
    return;
  }
  if (name == "pass-level") {
    ReachLevel("MazeWall");
    stages_.back().hands = firing;
    Then(
        "the pass-level screen", [] { return Level() && Shown(Level()->passLevelUI); }, {}, 240.f);
    Finish(kScreenSettleFrames, firing);
    return;
  }
  if (name == "game-over") {
    // The continue is declined by letting its countdown run out.
    ReachDeath("Bridge");
    // Nothing presses continue, as this stage has no action. The 30 seconds must outlast the
    // countdown.
    Then(
        "the game-over screen", [] { return Level() && Shown(Level()->gameOverUI); }, {}, 30.f);
    Finish(kScreenSettleFrames, still);
    return;
  }
  if (name == "rewarded-video") {
    ReachDeath("Center");
    stages_.back().act = [this] {
      return PressOutcomeText("continue", engine::ui::UiDriver(world_).Press(*Level()->continueBtn));
    };
    Then("the rewarded video playing", [] {
      const sdk::ads::AdScreen* screen = AdvertScreen();
      return screen && screen->Showing() && screen->Current().format == sdk::ads::AdFormat::Rewarded &&
             screen->Current().elapsedSeconds > 1.0;
    });
    // Only this stage and the final hands leave adverts alone; earlier ones are still closed.
    // BeforeStep closes adverts before it runs an action, so the video that the continue press
    // starts is not closed in that same step.
    stages_.back().hands.adverts = false;
    Finish(3, stages_.back().hands);
    return;
  }
  if (name == "remove-ads") {
    ReachHome();
    stages_.back().act = [this] {
      return PressOutcomeText("Remove Ads", engine::ui::UiDriver(world_).Press(*Home()->removeAdsBtn));
    };
    Then(
        "the remove-ads offer laid out on a canvas", [this] { return OnScreen("RemoveAdsPanel"); }, {}, 5.f);
    Finish(kScreenSettleFrames, still);
    return;
  }
  failure_ = fmt::format("there is no shot named '{}'", name);
}

// The element is active and has a place on the screen: a panel without a rectangle is never drawn.
bool ShotScript::OnScreen(std::string_view name) {
  // A hidden or missing element gives false, and so does one whose rectangle is not laid out or
  // has no width.
  const engine::Object* o = engine::ui::UiDriver(world_).FindByName(name);
  const auto* rect = o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
  return Shown(o) && rect && rect->laidOut() && rect->screenRect().size.x > 0.f;
}

// The HUD is up with no notice over it.
bool ShotScript::HudClear() {
  const game::XM_GameUI* ui = Level();
  return ui && Shown(ui->gameUI) && !Shown(ui->tipsUI);
}

const ShotScript::Hands& ShotScript::CurrentHands() const {
  // Past the last stage the final hands take over, while frames settle and are tested.
  return stage_ < stages_.size() ? stages_[stage_].hands : finalHands_;
}

void ShotScript::BeforeStep(float dt) {
  const Hands& hands = CurrentHands();
  // The hands work before the stage is looked at, and go on after the last stage or a failure.
  // Adverts go first, so that one lying over an offer is dealt with before the offers.
  if (hands.adverts) CloseAdverts();
  if (hands.offers) offers_.BeforeStep(dt);
  if (hands.fire) {
    turret_.BeforeStep(dt);
  } else if (hands.aim) {
    Aim(dt);
  }
  if (stage_ >= stages_.size() || !failure_.empty()) return;
  Stage& stage = stages_[stage_];
  stageSeconds_ += dt;
  if (!stage.ready()) {
    // The condition must hold without a break for the pause to run out: a screen that flickers off
    // starts it again.
    heldSeconds_ = 0.f;
    // The limit is tested only while the condition fails, so a screen that comes just in time is
    // not failed during the pause before its tap.
    if (stageSeconds_ > stage.limitSeconds)
      failure_ = fmt::format("{} did not come within {:.0f} s of game time", stage.what, stage.limitSeconds);
    return;
  }
  // A person taps a screen a moment after it shows, not in the step it appears.
  heldSeconds_ += dt;
  // At 60 steps a second the action waits about 30 steps. A stage without one passes in the step
  // its condition first holds.
  if (stage.act && heldSeconds_ < kPersonsPause) return;
  // The stage advances even when the action fails; the stored text then stops the next step at the
  // check above.
  if (stage.act) failure_ = stage.act();
  ++stage_;
  stageSeconds_ = heldSeconds_ = nextCycleSeconds_ = 0.f;
}

ShotVerdict ShotScript::AfterFrame(const ShotFrame& frame) {
  if (!failure_.empty()) return ShotVerdict::Fail;
  if (!Drawing()) return ShotVerdict::Continue;
  ++framesDrawn_;
  // With 30 settling frames, the 31st is the first that can be saved.
  if (framesDrawn_ <= settleFrames_) return ShotVerdict::Continue;
  if (!capture_ || capture_(frame)) return ShotVerdict::Save;
  // A frame that never comes: two minutes of drawn frames at most.
  if (framesDrawn_ > settleFrames_ + 7200) {
    failure_ = "the frame to save did not come";
    return ShotVerdict::Fail;
  }
  return ShotVerdict::Continue;
}

void ShotScript::CloseAdverts() {
  sdk::ads::AdScreen* screen = AdvertScreen();
  if (!screen || !screen->Showing()) return;
  // Close is pressed only on an advert that has ended or has just been taken to its end.
  if (!screen->Current().ended) screen->WatchToEnd();
  screen->PressClose();
}

// Finds the nearest enemy with a clear line from the eye. Use eye and point only when it returns
// true: after false, point is unset and eye may be too. The eye is the camera pivot, or the
// player's own position without one.
bool ShotScript::EnemyInSight(glm::vec3& eye, glm::vec3& point) {
  if (!parts_.Find(world_)) return false;
  const engine::Object* pivot = parts_.look->cameraPivot.get();
  eye = pivot ? pivot->transform().position() : parts_.player->transform().position();
  engine::PhysicsScene* physics = engine::PhysicsScene::Find(world_);
  if (!physics) return false;
  enemies_.clear();
  world_.FindObjectsWithTag("Enemy", enemies_);
  float nearest = std::numeric_limits<float>::max();
  for (engine::Object* enemy : enemies_) {
    glm::vec3 at;
    if (!Shown(enemy) || !game::TargetAimPoint(*enemy, at, search_.colliders)) continue;
    const float distance = glm::distance(eye, at);
    // The distance is compared first, so the line is tested only for an enemy nearer than the best
    // so far. An enemy behind a wall leaves nearest alone, and a farther one in plain view can
    // still win.
    if (distance >= nearest || !game::ClearLineTo(*physics, eye, at, *enemy, parts_.body.get())) continue;
    nearest = distance;
    point = at;
  }
  return nearest < std::numeric_limits<float>::max();
}

void ShotScript::Aim(float dt) {
  glm::vec3 eye, point;
  // With no enemy in sight the view stays where it is.
  if (!EnemyInSight(eye, point)) return;
  game::DragLookToward(world_, *parts_.player, *parts_.look, parts_.mobile.get(), point - eye, kTurnDegrees,
                       dt);
}

bool ShotScript::AimedAtEnemy() {
  glm::vec3 eye, point;
  if (!EnemyInSight(eye, point)) return false;
  const engine::Object* pivot = parts_.look->cameraPivot.get();
  // Uses the same pivot as EnemyInSight, so the direction and the eye point belong together.
  const glm::vec3 facing = pivot ? pivot->transform().forward() : parts_.player->transform().forward();
  return game::DegreesOff(facing, eye, point) < kAimedDegrees;
}

float ShotScript::NearestEnemyMetres() {
  glm::vec3 eye, point;
  // No enemy counts as endlessly far, so tests such as "nearer than 9" fail without a case of
  // their own.
  if (!EnemyInSight(eye, point)) return std::numeric_limits<float>::max();
  return glm::distance(eye, point);
}

}  // namespace app::client
