#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "game/feedback/delay_to_invoke.h"
#include "game/feedback/my_shake.h"
#include "game/feedback/vibration_controller.h"
#include "sdk/haptics/haptics.h"

namespace game {
namespace {

TEST(DelayToInvoke, CallsOnceAfterGameSecondsAndNotAtAllWhenItsComponentGoesFirst) {
  engine::World world;
  struct Host : engine::Component {};
  auto& host = world.CreateObject("host").AddComponent<Host>();
  int calls = 0;
  host.StartRoutine(DelayToInvoke::DelayToInvokeDo([&] { ++calls; }, 2.f));
  world.RunFor(1.9);
  EXPECT_EQ(calls, 0);
  world.RunFor(0.2);
  EXPECT_EQ(calls, 1);
  world.RunFor(3);
  EXPECT_EQ(calls, 1);

  host.StartRoutine(DelayToInvoke::DelayToInvokeDo([&] { ++calls; }, 0.f));
  EXPECT_EQ(calls, 1) << "even a delay of 0 defers the call";
  world.Step(1.f / 60.f);
  EXPECT_EQ(calls, 2);

  host.StartRoutine(DelayToInvoke::DelayToInvokeDo([&] { ++calls; }, 2.f));
  world.Destroy(host.object());
  world.RunFor(3);
  EXPECT_EQ(calls, 2);
}

TEST(DelayToInvoke, AnEmptyActionIsSkippedWithAWarning) {
  engine::World world;
  struct Host : engine::Component {};
  auto& host = world.CreateObject("host").AddComponent<Host>();
  engine::LogCapture log;
  host.StartRoutine(DelayToInvoke::DelayToInvokeDo(nullptr, 0.5f));
  world.RunFor(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "DelayToInvoke: the action due after 0.5 s is empty"), 1);
}

TEST(Haptics, TriggersMakeTheirSingleCallAndImpactNeedsTheSwitch) {
  auto recorder = std::make_unique<sdk::haptics::RecordingHaptics>();
  auto* calls = &recorder->calls;
  sdk::haptics::Install(std::move(recorder));
  int deviceVibrations = 0;
  engine::Device::SetVibrator([&] { ++deviceVibrations; });
  {
    engine::World world;
    auto& shake = world.CreateObject("hub").AddComponent<MyShake>();
    world.Step(1.f / 60.f);
    shake.TriggerDefault();
    shake.TriggerVibrate();
    world.SendMessage(shake.object(), "TriggerHeavyImpact");
    EXPECT_EQ(deviceVibrations, 1);
    EXPECT_EQ(*calls, (std::vector<std::string>{"init", "vibrate", "haptic:HeavyImpact"}));

    calls->clear();
    auto& vibration = world.CreateObject("vib").AddComponent<VibrationController>();
    EXPECT_EQ(VibrationController::instance.get(), &vibration);
    vibration.Impact();
    vibration.vibrate = true;
    vibration.Impact();
    world.Destroy(vibration.object());
    world.Step(1.f / 60.f);
    EXPECT_EQ(*calls, (std::vector<std::string>{"init", "haptic:LightImpact", "release"}));
  }
  engine::Device::SetVibrator(nullptr);
  sdk::haptics::Install(nullptr);
}

}  // namespace
}  // namespace game
