// Stepping animators allocates nothing once they are built: counted by tests/support/counted_new.h,
// which replaces every form of the global operator new, the nothrow ones included (the standard
// library's sorts ask for those, and the sanitizers insist every form pairs with its own delete).
#include <gtest/gtest.h>

#include <string_view>
#include <vector>
#include "engine/anim/animator.h"
#include "engine/core/world.h"

#include "tests/engine/anim/anim_fixture.h"
#include "tests/support/counted_new.h"

namespace animtest {
namespace {

using namespace engine::anim;

// Counts the calls without recording them, so the count is the animator's allocations alone.
class Counter : public engine::Component {
 public:
  int calls = 0;
  void A() { ++calls; }
  void B() { ++calls; }
  void Volume(float) { ++calls; }
  void Say(std::string_view) { ++calls; }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Counter, A), ENGINE_MESSAGE(Counter, B), ENGINE_MESSAGE(Counter, Volume),
                  ENGINE_MESSAGE(Counter, Say))
};

TEST(AnimatorAllocation, SteppingWithEventsTransitionsAndBlendsAllocatesNothing) {
  engine::World world;
  const auto controller =
      Build({.name = "Walker",
             .parameters = {{"IsRun", ParamKind::Bool}, {"Hit", ParamKind::Trigger}},
             .states = {{"Walk",
                         {.length = 0.5f,
                          .loop = true,
                          .events = {{0.1f, "A"}, {0.3f, "Volume", 0.5f}, {0.5f, "B"}}},
                         {{.to = "Run", .when = {When::Bool("IsRun", true)}, .blendSeconds = 0.1f}}},
                        {"Run",
                         {.length = 0.25f, .loop = true, .events = {{0.f, "Say", std::string("step")}}},
                         {{.to = "Walk", .when = {When::Bool("IsRun", false)}, .exitTime = 0.5f}}}},
             .anyState = {{.to = "Walk", .when = {When::Trigger("Hit")}}}});
  std::vector<Animator*> animators;
  std::vector<Counter*> counters;
  for (int i = 0; i < 8; ++i) {
    engine::Object& enemy = world.CreateObject("Enemy");
    counters.push_back(&enemy.AddComponent<Counter>());
    engine::Object& model = world.CreateObject("Model", &enemy.transform());
    animators.push_back(&model.AddComponent<Animator>(controller));
  }
  const auto frame = [&](int n) {
    for (Animator* a : animators) {
      a->SetBool("IsRun", n % 40 < 20);
      if (n % 55 == 0) a->SetTrigger(Animator::StringToHash("Hit"));
    }
    world.Step(1.f / 60.f);
  };
  for (int n = 0; n < 120; ++n) frame(n);  // warm: every state, transition and event seen once
  const long before = testsupport::NewCalls();
  const int callsBefore = counters[0]->calls;
  for (int n = 120; n < 600; ++n) frame(n);
  EXPECT_EQ(testsupport::NewCalls() - before, 0);
  EXPECT_GT(counters[0]->calls - callsBefore, 20);  // the events did fire in the measured frames
}

}  // namespace
}  // namespace animtest
