// The home screen's scenery and panel switches: the character that runs to its mark (and arrives
// even where no trigger reports it), and XM_UIDisplay's hide-and-show.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/controller.h"
#include "engine/anim/controller_def.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/pause.h"
#include "game/frontend/home_npc.h"
#include "game/frontend/xm_ui_display.h"

namespace game::test {
namespace {

// The tests do nothing with the controller but read IsRun and IsDance back through the animator,
// so one state without transitions is enough.
std::shared_ptr<const engine::anim::AnimatorController> RunAndDance() {
  engine::anim::ControllerDef def{.name = "Dancer"};
  def.parameters = {{.name = "IsRun"}, {.name = "IsDance"}};
  def.states = {{.name = "Idle"}};
  return engine::anim::BuildController(def).controller;
}

class HomeNPCTest : public ::testing::Test {
 protected:
  // A character at the origin facing +X, its mark at `mark`, its panel hidden.
  HomeNPC& Build(glm::vec3 mark) {
    markObject = &world.CreateObject("TargetPos");
    markObject->transform().SetPosition(mark);
    panel = &world.CreateObject("Panel");
    panel->SetActive(false);
    engine::Object& body = world.CreateObject("HomeNPC");
    // The body stays inactive while its components are wired, because activating it starts the
    // character, which then needs its animator, mark and panel. The first test relies on this: it
    // checks the facing straight after Build(), before any step.
    body.SetActive(false);
    // +X is at right angles to the marks on the Z axis, so a forward of +Z later on must come from
    // HomeNPC turning itself.
    body.transform().LookAt({1.f, 0.f, 0.f});
    animator = &body.AddComponent<engine::anim::Animator>(RunAndDance());
    auto& npc = body.AddComponent<HomeNPC>();
    npc.myAnimator = engine::Ref<engine::anim::Animator>(*animator);
    npc.TargetPos = markObject->ref();
    npc.HomeUI = panel->ref();
    body.SetActive(true);
    return npc;
  }
  // Steps in whole sixtieths, so the time run may overshoot by up to about a step. The tests keep
  // clear of the one-second start for that reason, checking at 0.9 s and 1.1 s rather than at 1 s.
  void RunFor(float seconds) {
    for (float t = 0.f; t < seconds; t += 1.f / 60.f) world.Step(1.f / 60.f);
  }
  static glm::vec3 Position(HomeNPC& npc) { return npc.object().transform().position(); }

  engine::World world;
  engine::Object* markObject = nullptr;
  engine::Object* panel = nullptr;
  engine::anim::Animator* animator = nullptr;
};

TEST_F(HomeNPCTest, FacesItsMarkLevelAndRunsToItAfterASecond) {
  // The mark is 5 up and 6 ahead. Aiming straight at it would give a forward z of 6 / 7.81 = 0.77,
  // so a z of 1 shows that the height is ignored.
  HomeNPC& npc = Build({0.f, 5.f, 6.f});
  EXPECT_NEAR(npc.object().transform().forward().z, 1.f, 1e-4f) << "faces the mark at its own height";
  RunFor(0.9f);
  EXPECT_FALSE(npc.running());
  EXPECT_EQ(Position(npc), glm::vec3(0.f));
  RunFor(0.5f);
  EXPECT_TRUE(npc.running());
  EXPECT_TRUE(animator->GetBool("IsRun"));
  EXPECT_GT(Position(npc).z, 0.5f);
  EXPECT_NEAR(Position(npc).y, 0.f, 1e-5f) << "runs on the level";
}

// A step that would carry the character past its mark (no trigger in the scene, or one too thin to
// be met) ends at the mark, as a trigger contact would.
TEST_F(HomeNPCTest, ArrivesAtItsMarkWithoutATriggerAndDances) {
  HomeNPC& npc = Build({0.f, 0.f, 3.f});
  // One second of waiting leaves two for the 3 m run.
  RunFor(3.f);
  EXPECT_FALSE(npc.running());
  EXPECT_NEAR(Position(npc).z, 3.f, 1e-4f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(animator->GetBool("IsDance"));
  EXPECT_TRUE(animator->GetBool("IsRun")) << "left for the animator's transitions";
  RunFor(1.f);
  EXPECT_NEAR(Position(npc).z, 3.f, 1e-4f) << "stays on its mark";
}

TEST_F(HomeNPCTest, AMarkStraightAboveKeepsTheFacingAndArrivesAtOnce) {
  // The level offset to this mark is (0, 0, 0), which has no direction: normalising it would give
  // NaN.
  HomeNPC& npc = Build({0.f, 4.f, 0.f});
  const glm::vec3 facing = npc.object().transform().forward();
  EXPECT_FALSE(std::isnan(facing.x) || std::isnan(facing.y) || std::isnan(facing.z));
  EXPECT_NEAR(facing.x, 1.f, 1e-4f);
  RunFor(1.1f);
  EXPECT_FALSE(npc.running());
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(HomeNPCTest, OnlyTheMarksTriggerStopsTheRun) {
  // 30 m is too far to cover during the test, so the run can end through the trigger call alone.
  HomeNPC& npc = Build({0.f, 0.f, 30.f});
  RunFor(1.1f);
  ASSERT_TRUE(npc.running());
  engine::Object& other = world.CreateObject("Pillar");
  auto& pillar = other.AddComponent<engine::BoxCollider>();
  npc.OnTriggerEnter(pillar);
  EXPECT_TRUE(npc.running()) << "runs on through other contacts";
  EXPECT_FALSE(panel->activeSelf());
  npc.OnTriggerEnter(markObject->AddComponent<engine::SphereCollider>());
  EXPECT_FALSE(npc.running());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(animator->GetBool("IsDance"));
}

TEST(XM_UIDisplay, HidesThenShowsSkippingEmptyEntriesAndClearsThePauseFlag) {
  engine::World world;
  engine::Object& a = world.CreateObject("A");
  engine::Object& b = world.CreateObject("B");
  b.SetActive(false);
  // Being in both lists, this object shows the order: hiding comes first, so it ends up shown.
  engine::Object& both = world.CreateObject("Both");
  auto& display = world.CreateObject("Button").AddComponent<XM_UIDisplay>();
  display.hide = {a.ref(), {}, both.ref()};
  display.show = {{}, b.ref(), both.ref()};
  framework::TimePause::SetPaused(true);
  display.UIHideAndShow();
  EXPECT_FALSE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_TRUE(both.activeSelf()) << "shown after it was hidden";
  EXPECT_FALSE(framework::TimePause::IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace game::test
