/*
 * Checks two tween helpers by stepping a world frame by frame and sampling it at chosen moments: a
 * burst of icons that spreads, waits and flies to a target, and a button bounce that ends in an
 * action. The fixture supplies the pool and the sound player, and the tests read the results from
 * the canvas's children and the player's audio sources. The sample times build on each other,
 * since every Seconds call continues from the last, so changing one shifts all the checks after
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/audio/audio_resources.h"
#include "game/audio/my_sound.h"
#include "game/pools/my_pool_manager.h"
#include "game/services/my_tools.h"

namespace game::test {
namespace {

using engine::Object;

engine::ClipRef Clip(const char* name) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  // 1000 samples at 1000 Hz make the one second. A sound that starts as the icons land is
  // therefore still playing when the tests look for it shortly afterwards.
  clip->sampleRateHz = 1000;
  clip->samples.assign(1000, 0.25f);  // one second
  return clip;
}

// A world with the service layer's sound player and its pool, stepped in frames of 1/60 s.
class MyToolsTweens : public ::testing::Test {
 protected:
  MyToolsTweens() {
    RegisterAudioTemplates();
    world.CreateObject("MyPool").AddComponent<MyPool>();
    world.CreateObject("MySound").AddComponent<MySound>();
    // A fixed seed gives the same spread on every run.
    engine::Random::InitState(5);
  }
  // The time scale outlives the world, so it is restored even when a test stops early with game
  // time halted.
  ~MyToolsTweens() override { engine::Time::SetTimeScale(1.f); }

  void Seconds(double seconds) {
    // Rounds to the nearest whole frame, so an inexact product does not lose one: 0.12 s is 7.2
    // frames and steps 7.
    for (auto frames = std::llround(seconds * 60.0); frames > 0; --frames) world.Step(1.f / 60.f);
  }
  // The sounds MySound is playing: its borrowed audio sources that are switched on, by clip name.
  std::multiset<std::string> Sounds() {
    // A multiset keeps equal names apart, so six copies of one clip count as six sounds.
    std::multiset<std::string> out;
    for (engine::Transform* child : MySound::Instance->transform().children())
      if (child->object().activeSelf())
        if (auto* source = child->object().GetComponent<engine::AudioSource>(); source && source->clip)
          out.insert(source->clip->name);
    return out;
  }
  std::vector<Object*> Icons() {
    std::vector<Object*> out;
    for (engine::Transform* child : parents.transform().children()) out.push_back(&child->object());
    return out;
  }

  // Declared before the objects below because members are initialised in this order and they are
  // created in it.
  engine::World world;
  Object& parents = world.CreateObject("Canvas");
  Object& from = world.CreateObject("Coin");
  Object& to = world.CreateObject("Purse");
  const engine::Prefab& icon = engine::Resources::Register(
      "BombIconTestCoin", [](Object&) {}, false);
};

TEST_F(MyToolsTweens, BombIconSpreadsCopiesThenFliesThemToTheTargetWithTheSound) {
  parents.transform().SetPosition({10, 0, 0});
  from.transform().SetPosition({1, 2, 0});
  to.transform().SetPosition({50, 60, 0});
  MyTools::BombIcon(parents.transform(), icon, from.transform(), to.transform(), 6, 3, Clip("ding"));
  std::vector<Object*> icons = Icons();
  ASSERT_EQ(icons.size(), 6u);
  for (Object* copy : icons) {
    EXPECT_TRUE(copy->activeSelf()) << "switched on although the template is not";
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 0)) << "at the icon the burst starts from";
  }

  // Spread by whole units in [−3, 3) on x and y, then held through the pause.
  Seconds(0.25);
  std::set<int> offsets;
  for (Object* copy : icons) {
    // The icons are children of the canvas at (10, 0, 0), so the start point (1, 2, 0) is (-9, 2,
    // 0) in local terms. What remains is the random offset.
    const glm::vec3 offset = copy->transform().localPosition() - glm::vec3(-9, 2, 0);
    for (float axis : {offset.x, offset.y}) {
      EXPECT_NEAR(axis, std::round(axis), 1e-4f);
      EXPECT_GE(axis, -3.f);
      EXPECT_LT(axis, 3.f);
      offsets.insert(int(std::lround(axis)));
    }
    EXPECT_NEAR(offset.z, 0.f, 1e-4f);
  }
  EXPECT_GT(offsets.size(), 1u) << "random offsets";
  std::vector<glm::vec3> spread;
  for (Object* copy : icons) spread.push_back(copy->transform().position());
  Seconds(0.2);
  for (size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i]->transform().position(), spread[i]);

  // The flight: on its way at 0.75 s, arrived, sounded and gone at 1 s.
  Seconds(0.3);
  for (Object* copy : icons) {
    // Even the nearest possible start, (3, 4, 0) after an offset of +2 on both axes, is about 73
    // units from the target, so a distance under 70 proves the copy has set off.
    const float left = glm::distance(copy->transform().position(), glm::vec3(50, 60, 0));
    EXPECT_GT(left, 0.1f);
    EXPECT_LT(left, 70.f);
  }
  EXPECT_TRUE(Sounds().empty());
  Seconds(0.3);
  EXPECT_TRUE(Icons().empty());
  EXPECT_EQ(Sounds().count("ding"), 6u);
  EXPECT_EQ(Sounds().size(), 6u);
}

TEST_F(MyToolsTweens, BombIconWithoutASoundOrWithItsTargetGoneEndsQuietly) {
  struct Case {
    const char* what;
    bool sound;
    bool targetGone;
  };
  const Case cases[] = {{"no sound", false, false}, {"target gone during the pause", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new target for each case, as the second case destroys its own.
    Object& target = world.CreateObject("Target");
    MyTools::BombIcon(parents.transform(), icon, from.transform(), target.transform(), 3, 2,
                      c.sound ? Clip("ding") : nullptr);
    Seconds(0.1);
    if (c.targetGone) world.Destroy(target);
    // This ends 1.6 s after the burst began. A one-second sound wrongly played on arrival at about
    // 1 s would still be heard here.
    Seconds(1.5);
    EXPECT_TRUE(Icons().empty());
    EXPECT_TRUE(Sounds().empty());
  }
}

TEST_F(MyToolsTweens, ShakeObjDoActionBouncesInGameTimeThenActsOnce) {
  Object& button = world.CreateObject("Button");
  int acted = 0;
  MyTools::ShakeObjDoAction(button, [&] { ++acted; });
  Seconds(0.1);
  const glm::vec3 growing = button.transform().localScale();
  EXPECT_GT(growing.x, 1.05f);
  EXPECT_LT(growing.x, 1.5f);
  EXPECT_EQ(growing.x, growing.z);

  // Stopped game time holds the bounce.
  engine::Time::SetTimeScale(0.f);
  Seconds(1);
  EXPECT_EQ(button.transform().localScale(), growing);
  engine::Time::SetTimeScale(1.f);

  // Seven more frames bring the bounce to 13 frames, about 0.22 s of game time; the stopped second
  // does not count.
  Seconds(0.12);
  EXPECT_GT(button.transform().localScale().x, 1.4f) << "at the top of the bounce";
  EXPECT_EQ(acted, 0);
  Seconds(0.3);
  EXPECT_NEAR(button.transform().localScale().x, 1.f, 1e-5f);
  EXPECT_EQ(acted, 1);
  // The extra second would reveal an action that fires again after the bounce is over.
  Seconds(1);
  EXPECT_EQ(acted, 1);

  // An object destroyed during the bounce ends it without the action.
  Object& gone = world.CreateObject("Gone");
  MyTools::ShakeObjDoAction(gone, [&] { ++acted; });
  Seconds(0.1);
  world.Destroy(gone);
  Seconds(1);
  // The count is still the 1 left by the first button.
  EXPECT_EQ(acted, 1);
}

}  // namespace
}  // namespace game::test
