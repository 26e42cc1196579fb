// Callbacks that change the tree, the activation or the routines while the engine is walking them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/time.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::Ref;
using engine::Routine;
using engine::World;

// Runs whatever a test hands it from its lifecycle callbacks.
struct Hook : engine::Component {
  std::function<void(Hook&)> onEnable, onDisable, onDestroy;
  void OnEnable() override {
    // Calling an empty std::function throws, so each callback is checked first and a test sets
    // only those it needs.
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
};

class ReentrancyTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still reports
  World world;
  void Frame() { world.Step(1.f / 60.f); }
  // Compares whole journal lines, so "late.create" does not count towards "late.destroy".
  int Count(const std::string& line) const {
    return int(std::count(journal.lines.begin(), journal.lines.end(), line));
  }
};

// The first child removes itself from the parent's child list while the engine is going through
// that list. A walk by index over the live list would then step over the second child, so its
// state is checked in both directions.
TEST_F(ReentrancyTest, AChildLeavingItsParentFromItsCallbackDoesNotMakeTheWalkSkipItsSibling) {
  struct Case {
    const char* what;
    bool activate;  // false: the parent is switched off, and the first child leaves in its disable
  };
  for (Case c : {Case{"deactivate", false}, Case{"activate", true}}) {
    SCOPED_TRACE(c.what);
    Object& parent = world.CreateObject("parent");
    // For the activating case the parent must be off before the hook is added; otherwise the
    // enable would run during setup and not in the walk under test.
    if (c.activate) parent.SetActive(false);
    Object& first = world.CreateObject("first", &parent.transform());
    Object& second = world.CreateObject("second", &parent.transform());
    Hook& leaver = first.AddComponent<Hook>();
    auto leave = [](Hook& h) { h.transform().SetParent(nullptr); };
    (c.activate ? leaver.onEnable : leaver.onDisable) = leave;
    auto& sibling = second.AddComponent<Recorder>(journal, "second");
    parent.SetActive(c.activate);
    EXPECT_EQ(first.transform().parent(), nullptr);
    EXPECT_EQ(second.activeInHierarchy(), c.activate);
    EXPECT_EQ(sibling.isActiveAndEnabled(), c.activate) << "the sibling after the leaver was skipped";
    world.Destroy(parent);
    // The leaver is a root by now and no longer goes with its parent, so it is destroyed
    // separately before the next case.
    world.Destroy(first);
    Frame();
    journal.Clear();
  }
}

// The nested SetActive(true) runs in the middle of the outer SetActive(false). The outer walk must
// notice that it has been overtaken and stop, or it would leave the later component and the child
// disabled on an active object.
TEST_F(ReentrancyTest, SwitchingAnObjectBackOnFromADisableCallbackLeavesTheRestLive) {
  Object& o = world.CreateObject("o");
  Object& child = world.CreateObject("child", &o.transform());
  Hook& first = o.AddComponent<Hook>();
  int disables = 0;
  first.onDisable = [&disables](Hook& h) {
    // Only the first disable switches the object back on, so later ones go through normally.
    if (disables++ == 0) h.object().SetActive(true);
  };
  auto& later = o.AddComponent<Recorder>(journal, "later");
  auto& inChild = child.AddComponent<Recorder>(journal, "child");
  journal.Clear();
  o.SetActive(false);
  EXPECT_TRUE(o.activeInHierarchy());
  EXPECT_TRUE(first.isActiveAndEnabled());
  EXPECT_TRUE(later.isActiveAndEnabled()) << journal.Joined();
  EXPECT_TRUE(inChild.isActiveAndEnabled()) << journal.Joined();
  // The reversal comes before the walk gets past the first component, so the others see neither a
  // disable nor an enable.
  EXPECT_EQ(journal.Joined(), "");
  first.onDisable = nullptr;  // the world outlives `disables`: its teardown disables the hook again
}

TEST_F(ReentrancyTest, ObjectsPutUnderADyingObjectByItsCallbacksGoWithItAndLeaveNoDanglingLinks) {
  struct Case {
    const char* what;
    bool fromDisable;   // else from the destruction callback
    bool moveChildOut;  // else make a new object under the dying one
  };
  for (Case c :
       {Case{"child moves out in destroy", false, true}, Case{"child moves out in disable", true, true},
        Case{"new child in destroy", false, false}, Case{"new child in disable", true, false}}) {
    SCOPED_TRACE(c.what);
    Object& keeper = world.CreateObject("keeper");
    Object& dying = world.CreateObject("dying");
    Object& child = world.CreateObject("child", &dying.transform());
    Ref<Object> made;
    std::function<void(Hook&)> act;
    if (c.moveChildOut) {
      act = [&keeper](Hook& h) { h.transform().SetParent(&keeper.transform()); };
    } else {
      act = [this, &made](Hook& h) {
        Object& late = world.CreateObject("late", &h.transform());
        late.AddComponent<Recorder>(journal, "late");
        made = late.ref();
      };
    }
    // The hook sits on the object that acts: the child when it moves itself out, the dying parent
    // when it makes a new child.
    Hook& hook = (c.moveChildOut ? child : dying).AddComponent<Hook>();
    (c.fromDisable ? hook.onDisable : hook.onDestroy) = act;
    Frame();
    world.Destroy(dying);
    Frame();
    for (engine::Transform* t : keeper.transform().children()) {
      EXPECT_NE(t->object().name(), "");
    }
    // Moving out during disable still saves the child, but during destroy it is too late: the
    // child goes anyway and must not stay in the keeper's list.
    if (c.moveChildOut && !c.fromDisable) {
      EXPECT_EQ(keeper.transform().childCount(), 0);
    }
    if (!c.moveChildOut) {
      EXPECT_FALSE(made) << "made under a dying object, it goes with it";
      if (made) {
        EXPECT_EQ(made->transform().position(), glm::vec3(0.f));
      }
      // Whether the late object was ever created is left open; what counts is that each creation
      // is matched by one destruction.
      EXPECT_EQ(Count("late.destroy"), Count("late.create"));
    }
    // The keeper always remains; the child is the second object only when it moved out during
    // disable.
    EXPECT_EQ(world.objectCount(), c.moveChildOut && c.fromDisable ? 2 : 1);
    std::vector<Object*> roots;
    // The roots are gathered into a separate list before they are destroyed, leaving the world
    // empty for the next case.
    world.Roots(roots);
    for (Object* r : roots) world.Destroy(*r);
    Frame();
    journal.Clear();
  }
}

// The hook destroys a neighbour while their shared object is already being destroyed, so two
// requests cover the same component. It must still get exactly one destroy callback, whether it
// comes before or after the hook.
TEST_F(ReentrancyTest, AComponentDestroyedFromAnotherOnesCallbacksDuringItsObjectsDestructionStillHearsIt) {
  struct Case {
    const char* what;
    bool fromDisable;
    bool destroysLater;  // the component after it in component order, else the one before
  };
  for (Case c : {Case{"destroy, later one", false, true}, Case{"destroy, earlier one", false, false},
                 Case{"disable, later one", true, true}}) {
    SCOPED_TRACE(c.what);
    Object& o = world.CreateObject("o");
    auto& before = o.AddComponent<Recorder>(journal, "before");
    Hook& hook = o.AddComponent<Hook>();
    auto& after = o.AddComponent<Recorder>(journal, "after");
    engine::Component* target = c.destroysLater ? static_cast<engine::Component*>(&after) : &before;
    (c.fromDisable ? hook.onDisable : hook.onDestroy) = [this, target](Hook&) { world.Destroy(*target); };
    world.Destroy(o);
    Frame();
    EXPECT_EQ(Count("before.destroy"), 1) << journal.Joined();
    EXPECT_EQ(Count("after.destroy"), 1) << journal.Joined();
    journal.Clear();
  }
}

// Routines whose stop request reaches them while they wait on something that needs no waiting.
struct Stopper : engine::Component {
  // Must be set before a routine starts, as the routines write through it without a check.
  Journal* journal = nullptr;
  bool always = true;
  // This stops the awaiting parent and the routine itself. The stop does not interrupt running
  // code, so "child" is still written, and both end at the wait that follows.
  Routine ChildStoppingAll() {
    StopAllRoutines();
    journal->Add("child");
    co_await engine::NextFrame();
    journal->Add("child-after");
  }
  // The parent is stopped by name and the child then finishes without waiting, so the parent's
  // await has nothing left to wait for.
  Routine ChildStoppingParentAndEnding() {
    StopRoutine("P");
    journal->Add("child");
    co_return;
  }
  Routine AwaitsChild(bool stopAll) {
    journal->Add("parent");
    if (stopAll)
      co_await ChildStoppingAll();
    else
      co_await ChildStoppingParentAndEnding();
    journal->Add("parent-after");
    co_await engine::NextFrame();
    journal->Add("parent-later");
  }
  Routine AwaitsHeldCondition() {
    journal->Add("parent");
    StopRoutine("P");
    // The condition is true from the start, so only the stop request can keep the line after it
    // from running.
    co_await engine::WaitUntil([p = &always] { return *p; });
    journal->Add("parent-after");
  }
  Routine Quick() { co_return; }
  Routine AwaitsEndedHandle() {
    journal->Add("parent");
    // Quick contains no wait, so the handle awaited below belongs to a routine that is already
    // over.
    engine::RoutineHandle ended = StartRoutine(Quick());
    StopRoutine("P");
    co_await ended;
    journal->Add("parent-after");
  }
};

// Each case requests a stop and then reaches a wait that could pass straight through. None may
// write "parent-after", because a wait is where a stop takes effect even if it would not suspend.
TEST_F(ReentrancyTest, AStoppedRoutineEndsAtItsNextWaitEvenWhenThatWaitIsAlreadySatisfied) {
  struct Case {
    const char* what;
    std::function<Routine(Stopper&)> make;
    const char* expected;
  };
  const Case cases[] = {
      {"child stops all in its first leg", [](Stopper& s) { return s.AwaitsChild(true); }, "parent child"},
      {"child stops the parent and ends at once", [](Stopper& s) { return s.AwaitsChild(false); },
       "parent child"},
      {"condition holds already", [](Stopper& s) { return s.AwaitsHeldCondition(); }, "parent"},
      {"awaited routine ended already", [](Stopper& s) { return s.AwaitsEndedHandle(); }, "parent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object& o = world.CreateObject("o");
    Stopper& s = o.AddComponent<Stopper>();
    s.journal = &journal;
    // The name must match the "P" that the routines pass to StopRoutine, or they would not stop
    // themselves.
    s.StartRoutine("P", c.make(s));
    Frame();
    // The second frame gives a routine that wrongly survived the chance to resume from NextFrame
    // and show up in the journal.
    Frame();
    EXPECT_EQ(journal.Joined(), c.expected);
    EXPECT_EQ(s.RunningRoutines("P"), 0);
    world.Destroy(o);
    Frame();
    // The world-wide count also covers the unnamed child routines, which the check by name above
    // does not see.
    EXPECT_EQ(world.routineCount(), 0);
    journal.Clear();
  }
}

}  // namespace
}  // namespace enginetest
