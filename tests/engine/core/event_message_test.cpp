/*
 * Exercises the ways one piece of engine code reaches another: typed events, messages sent by
 * name, and named calls after a delay, followed by the random and transform helpers. Small
 * components defined between the tests act as targets; most write to a Journal so that one string
 * shows who was called and in what order. Messages and delayed calls find their operations through
 * the ENGINE_MESSAGES declarations, while events bind a member function or a lambda directly.
 * Error paths are checked by counting captured log entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::World;

class Listener : public engine::Component {
 public:
  Listener(Journal& j, std::string l) : journal(j), label(std::move(l)) {}
  Journal& journal;
  std::string label;
  void OnGameOver() { journal.Add(label); }
};

TEST(Event, RaisesASnapshotInRegistrationOrderAndRemovesTheLatestMatch) {
  Journal journal;  // outlives the world, whose teardown still reports
  World world;
  engine::Event<> event;
  event.Raise();  // empty: nothing happens

  Object& o = world.CreateObject("o");
  auto& a = o.AddComponent<Listener>(journal, "a");
  auto& b = o.AddComponent<Listener>(journal, "b");
  event.Add<&Listener::OnGameOver>(a);
  event.Add<&Listener::OnGameOver>(b);
  // Registering the same component twice is allowed and gives it two calls per raise, which the
  // removal below relies on.
  event.Add<&Listener::OnGameOver>(a);
  event.Add([&] { journal.Add("free"); });
  event.Raise();
  EXPECT_EQ(journal.Joined(), "a b a free");

  journal.Clear();
  event.Remove<&Listener::OnGameOver>(a);  // removes the most recent 'a' only
  event.Raise();
  // The first registration of 'a' keeps its place ahead of 'b'; dropping that one instead would
  // give "b a free".
  EXPECT_EQ(journal.Joined(), "a b free");
}

TEST(Event, ListenersChangingTheListDuringARaiseSeeSnapshotSemantics) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  std::uint64_t second = 0;
  // The lambda reads `second` by reference, so it sees the id assigned below, before the first
  // raise.
  event.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    event.Remove(second);                                                    // still called this time
    event.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });  // from the next raise
  });
  second = event.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
  event.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1"}));
  calls.clear();
  // Clearing drops the first listener as well as the "late" one added during the raise, so the
  // second raise must record nothing.
  event.Clear();
  event.Raise(2);
  EXPECT_TRUE(calls.empty());
}

TEST(Event, BoundListenersOfDestroyedComponentsAreSkipped) {
  Journal journal;  // outlives the world, whose teardown still reports
  World world;
  engine::Event<> event;
  Object& o = world.CreateObject("o");
  event.Add<&Listener::OnGameOver>(o.AddComponent<Listener>(journal, "gone"));
  world.Destroy(o);
  // Destruction waits for the end of a frame, so the step is what really removes the component
  // while the event still holds its registration.
  world.Step(0.016f);
  event.Raise();
  EXPECT_TRUE(journal.lines.empty());
}

class Receiver : public engine::Component {
 public:
  explicit Receiver(Journal& j) : journal(j) {}
  Journal& journal;
  // Going through int keeps the journal line short: 30.f is written as "damage 30" and not with
  // six decimals.
  void Damage(float amount) { journal.Add("damage " + std::to_string(int(amount))); }
  void SetSource(engine::Transform* t) { journal.Add("source " + t->object().name()); }
  void Say(std::string_view s) { journal.Add("say " + std::string(s)); }
  void Die() { journal.Add("die"); }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Receiver, Damage), ENGINE_MESSAGE(Receiver, SetSource),
                  ENGINE_MESSAGE(Receiver, Say), ENGINE_MESSAGE(Receiver, Die))
};

class LoudReceiver : public Receiver {
 public:
  using Receiver::Receiver;
  void Shout() { journal.Add("shout"); }
  // Extending names the base class, so this component answers Damage, Say and the rest as well as
  // Shout; the doubled lines in the test below depend on that.
  ENGINE_MESSAGES_EXTEND(Receiver, ENGINE_MESSAGE(LoudReceiver, Shout))
};

TEST(Messages, ReachEveryDeclaringComponentInOrderEnabledOrNotButNotInactiveObjects) {
  Journal journal;  // outlives the world, whose teardown still reports
  World world;
  Object& o = world.CreateObject("enemy");
  o.AddComponent<Receiver>(journal);
  // Recorder declares no messages, so it sits between the two receivers to show that such a
  // component is passed over.
  o.AddComponent<Recorder>(journal, "silent");
  auto& loud = o.AddComponent<LoudReceiver>(journal);
  // Disabling does not stop messages: the disabled receiver still accounts for the second of each
  // doubled line and for the only "shout".
  loud.SetEnabled(false);
  journal.Clear();

  world.SendMessage(o, "Damage", 30.f);
  world.SendMessage(o, "Damage", 5);  // an int widens to float
  world.SendMessage(o, "Shout");
  world.SendMessage(o, "Nobody");  // no receiver: not an error
  world.SendMessage(o, "Say", "hi");
  world.SendMessage(o, "SetSource", &o.transform());
  world.SendMessage(o, "Die", 3.f);  // a parameterless operation ignores the argument
  EXPECT_EQ(journal.Joined(),
            "damage 30 damage 30 damage 5 damage 5 shout say hi say hi source enemy source enemy die die");

  engine::LogCapture log;
  journal.Clear();
  // Text cannot become a float, so neither receiver runs its operation, and each of the two
  // reports its own error.
  world.SendMessage(o, "Damage", "lots");
  EXPECT_TRUE(journal.lines.empty()) << journal.Joined();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Damage'"), 2);

  o.SetActive(false);
  journal.Clear();
  world.SendMessage(o, "Die");
  EXPECT_TRUE(journal.lines.empty());
}

// An operation that reports back to direct callers (whether it fired, what it took) still answers
// its message; the message has no reply, so the result goes nowhere.
class Trigger : public engine::Component {
 public:
  int tries = 0;
  float taken = 0.f;
  // Only the first call returns true, because the counter goes up before it is compared; later
  // calls still count as tries.
  bool TryFire() { return ++tries == 1; }
  int Take(float amount) {
    taken += amount;
    return int(taken);
  }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Trigger, TryFire), ENGINE_MESSAGE(Trigger, Take))
};

TEST(Messages, OperationsWithAResultAnswerTheirMessagesAndTheResultIsDropped) {
  World world;
  Object& o = world.CreateObject("skeleton");
  auto& trigger = o.AddComponent<Trigger>();
  world.SendMessage(o, "TryFire");
  world.SendMessage(o, "TryFire");
  world.SendMessage(o, "Take", 2.5f);
  world.SendMessage(o, "Take", 3);
  EXPECT_EQ(trigger.tries, 2);
  // The sum is 2.5 + 3 = 5.5, so the int argument was converted to float, and the truncated int
  // that Take returns does not affect the total.
  EXPECT_FLOAT_EQ(trigger.taken, 5.5f);
  EXPECT_FALSE(trigger.TryFire()) << "a direct call still gets its result";
}

class Delayed : public engine::Component {
 public:
  int calls = 0;
  void Fire() { ++calls; }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Delayed, Fire))
};

TEST(Invoke, CallsTheNamedOperationOnceAfterGameSecondsUnlessCancelledOrDestroyed) {
  World world;
  Object& o = world.CreateObject("o");
  auto& d = o.AddComponent<Delayed>();
  d.Invoke("Fire", 0.1f);
  EXPECT_TRUE(d.IsInvoking("Fire"));
  // 0.09 seconds falls short of the 0.1 delay, and the next 0.02 brings the total to 0.11, past
  // it.
  world.RunFor(0.09);
  EXPECT_EQ(d.calls, 0);
  world.RunFor(0.02);
  EXPECT_EQ(d.calls, 1);
  // Half a second more covers several further delays, which shows that the call does not repeat.
  world.RunFor(0.5);
  EXPECT_EQ(d.calls, 1);

  d.Invoke("Fire", 0.1f);
  d.CancelInvoke("Fire");
  world.RunFor(0.2);
  EXPECT_EQ(d.calls, 1);

  engine::LogCapture log;
  d.Invoke("Missing", 0.1f);
  // The unknown name is reported by Invoke itself, since no game time has passed between the
  // request and this check.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Missing"), 1);

  d.Invoke("Fire", 0.1f);
  world.Destroy(o);
  // `d` refers to a destroyed component once this run is over, so its counter can no longer be
  // read here.
  world.RunFor(0.2);  // no crash, no call
}

TEST(Random, RangesFollowTheEngineRules) {
  // A fixed seed makes the counts below the same on each run, so the thresholds cannot fail by
  // chance from one run to the next.
  engine::Random::InitState(42);
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) {
    int r = engine::Random::Range(0, 8);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 8);
    ++seen[r];
  }
  EXPECT_EQ(seen.size(), 8u);
  // 4000 draws over 8 values average 500 each; 350 leaves room for normal spread but catches a
  // clear bias.
  for (auto& [value, count] : seen) EXPECT_GT(count, 350) << value;
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  // The upper bound is normally exclusive, but an empty or reversed range returns its first
  // argument.
  EXPECT_EQ(engine::Random::Range(5, 2), 5);

  // Starting the bounds at the wrong ends makes the first draw replace them.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    float v = engine::Random::value();
    lo = std::min(lo, v), hi = std::max(hi, v);
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  for (int i = 0; i < 1000; ++i) {
    glm::vec3 p = engine::Random::insideUnitSphere();
    // Comparing the squared length with 1 is enough, as the radius is 1, and needs no square root.
    ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.f);
  }

  engine::Random::InitState(7);
  int first = engine::Random::Range(0, 1000000);
  engine::Random::InitState(7);
  EXPECT_EQ(engine::Random::Range(0, 1000000), first) << "seeding repeats the sequence";
}

TEST(Transform, EulerOrderAxesAndReparentingKeepWorldPose) {
  World world;
  Object& o = world.CreateObject("o");
  o.transform().SetEulerAngles({0, 90, 0});
  glm::vec3 f = o.transform().forward();
  EXPECT_NEAR(f.x, 1.f, 1e-5f);  // yaw +90 turns +Z towards +X
  o.transform().SetEulerAngles({90, 0, 0});
  EXPECT_NEAR(o.transform().forward().y, -1.f, 1e-5f);  // pitch +90 looks down

  glm::vec3 e = engine::QuatToEuler(engine::EulerToQuat({10, 20, 30}));
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);

  Object& parent = world.CreateObject("parent");
  parent.transform().SetPosition({5, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  Object& child = world.CreateObject("child");
  child.transform().SetPosition({5, 0, 3});
  child.transform().SetParent(&parent.transform());
  EXPECT_NEAR(child.transform().position().z, 3.f, 1e-5f);
  // With the parent turned 90 degrees its local +X points along world -Z, so the world offset (0,
  // 0, 3) becomes -3 on local x.
  EXPECT_NEAR(child.transform().localPosition().x, -3.f, 1e-5f);

  child.transform().LookAt({5, 0, 10});
  EXPECT_NEAR(child.transform().forward().z, 1.f, 1e-5f);
  // Both vectors leave no usable sideways axis from a cross product with the view, where
  // normalizing a zero vector would give NaN.
  for (glm::vec3 up : {glm::vec3(0.f), glm::vec3(0, 0, 1)}) {  // no up at all, or up along the view
    child.transform().LookAt({5, 0, 20}, up);
    glm::vec3 looking = child.transform().forward();
    EXPECT_FALSE(std::isnan(looking.x) || std::isnan(looking.y) || std::isnan(looking.z));
    EXPECT_NEAR(looking.z, 1.f, 1e-4f);
  }

  engine::LogCapture log;
  // The child already hangs under this parent, so the request would close a loop; it is refused
  // with an error and the parent stays a root.
  parent.transform().SetParent(&child.transform());
  EXPECT_EQ(parent.transform().parent(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "descendant"), 1);
}

}  // namespace
}  // namespace enginetest
