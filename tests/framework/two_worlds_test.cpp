// Two worlds stepped side by side in one process: each keeps its own clock, colliders, agents,
// one-shot timers, routines and input, and neither disturbs the other.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "framework/input.h"
#include "framework/timer.h"

namespace framework {
namespace {

using engine::Object;
using engine::World;

// Looks along +X every frame, ticks a routine every quarter second of game time and sets a one-shot
// timer when it starts; all through the shorthands that act on the current world.
struct Sentry : engine::Component {
  std::string seen;
  int ticks = 0;
  // Game time is never negative here, so -1 means the timer has not fired.
  double timerFiredAt = -1;
  bool jumpSeen = false;

  void OnStart() override {
    // Passing the object ties the timer to it: the callback uses this, and a timer whose target is
    // destroyed is not called.
    Timer::Once(0.75f, object(), [this] { timerFiredAt = engine::Time::time(); });
    StartRoutine(Tick());
  }
  void OnUpdate() override {
    engine::PhysicsHit hit;
    seen = engine::Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 50.f) ? hit.object()->name() : "nothing";
    // A press lasts one input frame, so it is latched here for the check at the end.
    jumpSeen = jumpSeen || Input::Current().jumpPressed;
  }
  engine::Routine Tick() {
    for (;;) {
      // The wait counts game time, so a world at half speed ticks half as often. The loop has no
      // end of its own.
      co_await engine::WaitForSeconds(0.25);
      ++ticks;
    }
  }
};

// One of the two worlds with everything that differs between them: wall, time scale and walking
// direction. The sentry and walker pointers are only borrowed; the objects belong to the world.
struct Side {
  const char* wall;
  float wallX;  // metres
  float timeScale;
  float walkToZ;  // metres
  std::filesystem::path cache;
  World world;
  Sentry* sentry = nullptr;
  Object* walker = nullptr;

  // The process id and the tag go into the cache name so that parallel runs, and the two sides of
  // one run, do not share a file.
  Side(const char* wallName, float x, float scale, float z, const char* tag)
      : wall(wallName),
        wallX(x),
        timeScale(scale),
        walkToZ(z),
        cache(std::filesystem::temp_directory_path() /
              ("ossuary-two-worlds-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".nav")) {}
  ~Side() { std::filesystem::remove(cache); }

  // Returns void because the ASSERT macros leave the function with a plain return.
  void Build() {
    world.clock().SetTimeScale(timeScale);
    engine::NavGeometry floor;
    floor.AddBox({-20, -1, -20}, {20, 0, 20});
    // The navigation mesh has to be there before the agent below can be given a destination on it.
    ASSERT_NE(engine::NavScene::Of(world).LoadOrBuild(cache, 7, floor), engine::NavMeshSource::None);
    Object& w = world.CreateObject(wall);
    w.transform().SetPosition({wallX, 1, 0});
    w.AddComponent<engine::BoxCollider>().size = {1, 4, 10};
    sentry = &world.CreateObject("sentry").AddComponent<Sentry>();
    walker = &world.CreateObject("walker");
    walker->transform().SetPosition({-5, 0, 0});
    auto& agent = walker->AddComponent<engine::NavMeshAgent>();
    ASSERT_TRUE(agent.SetDestination({-5, 0, walkToZ}));
  }
};

TEST(TwoWorlds, SteppedSideBySideEachKeepsItsOwnClockCollidersAgentsTimersRoutinesAndInput) {
  Side a("wallA", 5.f, 1.f, 8.f, "a");
  Side b("wallB", 8.f, 0.5f, -8.f, "b");
  a.Build();
  b.Build();

  for (int frame = 0; frame < 66; ++frame) {
    // Written straight into a's own service, because the static input calls act on whichever world
    // is current.
    if (frame == 10) a.world.Service<InputService>().frame.jumpPressed = true;  // into a's input only
    World* before = World::CurrentOrNull();
    a.world.Step(1.f / 60.f);
    ASSERT_EQ(World::CurrentOrNull(), before) << "a step gives the current world back";
    b.world.Step(1.f / 60.f);
  }

  // 66 frames of 1/60 s make 1.1 s; at scale 0.5 the other world reaches 0.55 s after the same
  // number of frames.
  EXPECT_NEAR(a.world.clock().time, 1.1, 1e-4);
  EXPECT_NEAR(b.world.clock().time, 0.55, 1e-4);
  EXPECT_EQ(a.world.clock().frameCount, 66u);
  EXPECT_EQ(b.world.clock().frameCount, 66u);

  EXPECT_EQ(a.sentry->seen, "wallA");
  EXPECT_EQ(b.sentry->seen, "wallB");
  EXPECT_NE(&engine::PhysicsScene::Of(a.world), &engine::PhysicsScene::Of(b.world));
  EXPECT_EQ(engine::PhysicsScene::Of(a.world).physics().ColliderCount(), 1);
  EXPECT_EQ(engine::PhysicsScene::Of(b.world).physics().ColliderCount(), 1);

  EXPECT_EQ(engine::NavScene::Of(a.world).crowd()->AgentCount(), 1);
  EXPECT_EQ(engine::NavScene::Of(b.world).crowd()->AgentCount(), 1);
  const float aWalked = a.walker->transform().position().z, bWalked = b.walker->transform().position().z;
  EXPECT_GT(aWalked, 1.f) << "a's agent walks towards +Z";
  EXPECT_LT(bWalked, -0.5f) << "b's agent walks towards -Z";
  // Both walkers start at z = 0 with 8 m to go in opposite directions, so negating b's position
  // makes the distances comparable.
  EXPECT_GT(aWalked, -bWalked) << "b walks in half-speed game time";

  // Routines start in the first frame, at about 0.017 s in a and 0.008 s in b. Ticks then come
  // near 0.27, 0.52, 0.77 and 1.02 s in a, before its end at 1.1 s, but only near 0.26 and 0.51 s
  // in b, which ends at 0.55 s.
  EXPECT_EQ(a.sentry->ticks, 4);
  EXPECT_EQ(b.sentry->ticks, 2);
  EXPECT_NEAR(a.sentry->timerFiredAt, 1.0 / 60 + 0.75, 0.5 / 60) << "set in the first frame, 0.75 s on";
  EXPECT_EQ(b.sentry->timerFiredAt, -1) << "b's game time has not reached its timer";

  EXPECT_TRUE(a.sentry->jumpSeen);
  EXPECT_FALSE(b.sentry->jumpSeen);
  EXPECT_FALSE(a.world.Service<InputService>().frame.jumpPressed) << "a's step ended its input frame";
}

}  // namespace
}  // namespace framework
