// Changes that user code makes while the world walks its objects or its phase hooks: held back to
// the end of the outermost walk, or refused with the fix named.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::World;

// Records its own enable and disable, and runs what the test hands it from its disable callback.
struct Mover : Recorder {
  std::function<void(Mover&)> onDisable;
  Mover(Journal& journal, std::string label) : Recorder(journal, std::move(label)) {}
  void OnDisable() override {
    Recorder::OnDisable();
    if (onDisable) onDisable(*this);
  }
};

class TraversalGuardTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still reports
  World world;
  void Frame() { world.Step(1.f / 60.f); }
};

TEST_F(TraversalGuardTest, AnObjectItsOwnDisableMovesUnderAnActiveParentComesBackWholeAfterTheWalk) {
  Object& leaving = world.CreateObject("leaving");
  Object& shelter = world.CreateObject("shelter");
  Object& carried = world.CreateObject("carried", &leaving.transform());
  Object& grandchild = world.CreateObject("grandchild", &carried.transform());
  auto& mover = carried.AddComponent<Mover>(journal, "mover");
  auto& second = carried.AddComponent<Recorder>(journal, "second");
  auto& below = grandchild.AddComponent<Recorder>(journal, "below");
  mover.onDisable = [&](Mover& m) {
    m.transform().SetParent(&shelter.transform());
    journal.Add(m.transform().parent() == &shelter.transform() ? "linked-at-once" : "not-linked");
  };
  journal.Clear();

  leaving.SetActive(false);

  // The deactivation finishes over the moved object first, then its move switches it back on.
  EXPECT_EQ(
      journal.Joined(),
      "mover.disable linked-at-once second.disable below.disable mover.enable second.enable below.enable");
  EXPECT_TRUE(carried.activeInHierarchy());
  EXPECT_TRUE(mover.isActiveAndEnabled());
  EXPECT_TRUE(second.isActiveAndEnabled())
      << "a component after the mover was left off under an active parent";
  EXPECT_TRUE(below.isActiveAndEnabled());
  EXPECT_EQ(world.traversalDepth(), 0);
}

TEST_F(TraversalGuardTest, PhaseHooksRemovedOrAddedDuringTheirPhaseChangeTheListAfterIt) {
  // Long labels live on the heap, so a hook whose function were freed while it runs would be caught.
  const std::string firstLabel = "first, which removes itself and the third";
  int first = 0, third = 0;
  first = world.AddPhaseHook(engine::FramePhase::Physics, [&, firstLabel](float) {
    world.RemovePhaseHook(first);
    world.RemovePhaseHook(third);
    world.AddPhaseHook(engine::FramePhase::Physics, [&](float) { journal.Add("added"); });
    journal.Add(firstLabel);
  });
  world.AddPhaseHook(engine::FramePhase::Physics, [&](float) { journal.Add("second"); });
  third = world.AddPhaseHook(engine::FramePhase::Physics, [&](float) { journal.Add("third"); });
  world.AddPhaseHook(engine::FramePhase::Physics, [&](float) { journal.Add("fourth"); });

  Frame();
  EXPECT_EQ(journal.Joined(), firstLabel + " second fourth") << "the removed third is silent at once";
  journal.Clear();
  Frame();
  EXPECT_EQ(journal.Joined(), "second fourth added") << "the added hook runs from the next frame";
}

TEST_F(TraversalGuardTest, WhatCannotWaitForTheWalkToEndIsRefusedWithTheFix) {
  engine::Scenes::Register("GuardTestScene", [](World& w) { w.CreateObject("built"); });
  struct Case {
    const char* what;
    std::function<void(World&)> call;
    const char* fix;
  };
  const Case cases[] = {
      {"a scene loaded at once", [](World& w) { w.LoadSceneNow("GuardTestScene"); },
       "use LoadScene('GuardTestScene')"},
      {"a step inside a step", [](World& w) { w.Step(1.f / 60.f); }, "frames do not nest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    const int hook = world.AddPhaseHook(engine::FramePhase::Physics, [&](float) { c.call(world); });
    const std::uint64_t frameBefore = world.clock().frameCount;
    Frame();
    world.RemovePhaseHook(hook);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.fix), 1);
    EXPECT_EQ(world.Find("built"), nullptr);
    EXPECT_EQ(world.clock().frameCount, frameBefore + 1);
  }
  engine::LogCapture log;
  EXPECT_TRUE(world.LoadSceneNow("GuardTestScene")) << "outside a frame it loads at once";
  EXPECT_NE(world.Find("built"), nullptr);
}

}  // namespace
}  // namespace enginetest
