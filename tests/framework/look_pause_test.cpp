/*
 * Checks pausing, the look control, the choice of main camera and one-shot timers, all of which
 * are reached partly through static calls. Each test therefore makes its world first, so that
 * those calls have one to act on. The look tests queue a drag and then step the world, which
 * consumes the drag and ends the input frame; angles are read only after that. The pause and timer
 * tests instead run the world for a stretch of seconds and compare what game time did.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/camera.h"
#include "framework/input.h"
#include "framework/look.h"
#include "framework/pause.h"
#include "framework/timer.h"

namespace framework {
namespace {

using engine::Object;

TEST(TimePause, StopsGameTimeAndRestoresTheScaleItHad) {
  engine::World world;
  engine::Time::SetTimeScale(0.5f);
  TimePause::SetPaused(true);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  TimePause::SetPaused(true);  // a second pause keeps the saved scale
  double before = engine::Time::time();
  world.RunFor(1.0);
  // Exact equality is meant: at scale 0 a frame adds nothing to game time, however many frames
  // run.
  EXPECT_EQ(engine::Time::time(), before);
  // Had the second pause saved the scale afresh, it would have stored 0, and this call would leave
  // the game frozen instead of returning to 0.5.
  TimePause::SetPaused(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

// The pivot is a child of the body, so turning the body carries the camera round with it while the
// pitch stays separate.
class LookTest : public ::testing::Test {
 protected:
  engine::World world;
  Object& body = world.CreateObject("Player");
  Object& pivot = world.CreateObject("CameraPivot", &body.transform());
  TouchLookControl& look = body.AddComponent<TouchLookControl>();
  void SetUp() override {
    Input::Reset();
    look.cameraPivot = pivot.ref();
  }
  // The drag has to be added before the step, because the step both applies it and clears it.
  void Drag(glm::vec2 pixels) {
    Input::AddLook(pixels);
    world.Step(1.f / 60.f);  // ends the input frame
  }
};

// Pixels times sensitivity give degrees: 100 × 0.5 turns the body by 50, and 40 × 0.25 pitches by
// 10, with the sign reversed. The last drag would add 2500 degrees and stops exactly at maxPitch.
TEST_F(LookTest, DragsTurnTheBodyAndPitchTheCameraBySensitivityWithinLimits) {
  look.SetRotationSensitivity(0.5f, 0.25f);
  Drag({100, 0});
  EXPECT_NEAR(body.transform().eulerAngles().y, 50.f, 1e-3f);
  Drag({0, 40});  // dragging up looks up: negative pitch
  EXPECT_NEAR(look.pitch(), -10.f, 1e-4f);
  Drag({0, -10000});
  EXPECT_EQ(look.pitch(), look.maxPitch);
}

TEST_F(LookTest, SmoothingSpreadsADragOverFramesAndDisabledTouchAreasStopTheLook) {
  auto& mobile = body.AddComponent<MobileInput>();
  mobile.lookSmoothingWeight = 0.5f;
  look.input = engine::Ref<MobileInput>(mobile);
  look.SetRotationSensitivity(1.f, 1.f);
  Drag({100, 0});
  Drag({100, 0});  // start frame: MobileInput's first update
  float afterTwo = body.transform().eulerAngles().y;
  EXPECT_GT(afterTwo, 0.f);
  EXPECT_LT(afterTwo, 200.f) << "smoothed, so less than the raw drags";

  Object& areas = world.CreateObject("TouchAreas");
  auto& move = areas.AddComponent<TouchArea>();
  auto& shoot = areas.AddComponent<TouchArea>();
  // The first area keeps its default kind, Move, so the two areas cover one kind each.
  shoot.kind = TouchArea::Kind::Shoot;
  EXPECT_TRUE(TouchArea::Allows(TouchArea::Kind::Move));
  move.SetEnabled(false);
  shoot.SetEnabled(false);
  EXPECT_FALSE(TouchArea::Allows(TouchArea::Kind::Shoot));
  float before = body.transform().eulerAngles().y;
  Drag({100, 0});
  // Smoothing could still hold part of the earlier drags. Exact equality shows that neither the
  // new drag nor such a remainder turns the body.
  EXPECT_EQ(body.transform().eulerAngles().y, before);
}

// Both cameras carry the MainCamera tag and differ in depth, yet weaponOnly rules the second one
// out. It is not used as a fallback either: with the scene camera disabled, Main returns null.
TEST(Camera, MainIsTheEnabledSceneCameraNotTheWeaponCamera) {
  engine::World world;
  Object& main = world.CreateObject("Main");
  main.SetTag("MainCamera");
  auto& camera = main.AddComponent<Camera>();
  Object& weapon = world.CreateObject("Weapon");
  weapon.SetTag("MainCamera");
  auto& weaponCamera = weapon.AddComponent<Camera>();
  weaponCamera.weaponOnly = true;
  weaponCamera.depth = -5;
  EXPECT_EQ(Camera::Main(), &camera);
  camera.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Timer, CallsOnceAfterGameSecondsAndSkipsDestroyedTargets) {
  engine::World world;
  int plain = 0, targeted = 0;
  Object& target = world.CreateObject("target");
  Timer::Once(0.5f, [&] { ++plain; });
  Timer::Once(0.5f, target, [&] { ++targeted; });
  Timer::Once(-1.f, [&] { ++plain; });
  EXPECT_EQ(plain, 1) << "a delay of 0 or less calls at once";
  // The target goes before its timer is due, so that callback must never run.
  world.Destroy(target);
  world.RunFor(0.4);
  EXPECT_EQ(plain, 1);
  // This brings game time to about 0.6 s, past the 0.5 s delay.
  world.RunFor(0.2);
  EXPECT_EQ(plain, 2);
  EXPECT_EQ(targeted, 0);
  // The destroyed target's timer is dropped once due, not left waiting in the queue.
  EXPECT_EQ(Timer::Pending(), 0);
}

}  // namespace
}  // namespace framework
