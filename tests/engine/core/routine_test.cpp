/*
 * Checks when routines started on a component run, wait, resume and end. The routines write lines
 * such as "begin@0" into a journal, where the number is the frame in which the line was written,
 * so a resume that comes one frame early or late changes the text. A test starts coroutines of
 * Runner through StartRoutine, moves the world on with Step or RunFor, then compares the joined
 * journal and the world's routine count. The fixture builds a new journal, world, object and
 * runner for each test.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::Name;
using engine::Object;
using engine::Routine;
using engine::World;

// A component whose routines write into the journal, with the frame number.
class Runner : public engine::Component {
 public:
  explicit Runner(Journal& j) : journal(j) {}
  Journal& journal;
  void Mark(const std::string& what) { journal.Add(what + "@" + std::to_string(engine::Time::frameCount())); }

  Routine Seconds(double s) {
    Mark("begin");
    co_await engine::WaitForSeconds(s);
    Mark("after");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Mark("f");
      co_await engine::NextFrame();
    }
  }
  Routine EndOfFrame() {
    Mark("eof-wait");
    co_await engine::WaitForEndOfFrame();
    Mark("eof");
    co_await engine::WaitForEndOfFrame();
    Mark("eof2");
  }
  // Has to be started under the name "Self", because that is the name it stops. The stop does not
  // cut the body short: it runs on to its next co_await and is not resumed from there.
  Routine StopsItself() {
    Mark("self-begin");
    StopRoutine("Self");
    Mark("still-runs-until-wait");
    co_await engine::NextFrame();
    Mark("never");
  }
  // The label is taken by value, so the coroutine frame holds its own copy. A reference to the
  // caller's temporary would dangle at the first resume.
  Routine Loop(std::string label) {
    for (;;) {
      Mark(label);
      // At 60 frames per second 0.1 s is 6 frames, so a loop started in frame 0 writes again in
      // frames 6 and 12.
      co_await engine::WaitForSeconds(0.1);
    }
  }
  Routine Child() {
    Mark("child");
    co_await engine::WaitForSeconds(0.05);
    Mark("child-end");
  }
  Routine Parent() {
    Mark("parent");
    co_await Child();
    Mark("parent-end");
  }
  // The wait reads the caller's variable through a reference, so that variable must live until the
  // wait is over or the routine has ended.
  Routine Until(bool& flag) {
    co_await engine::WaitUntil([&flag] { return flag; });
    Mark("condition");
  }
  void OnUpdate() override {
    if (journalUpdates) Mark("update");
  }
  bool journalUpdates = false;
};

class RoutineTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still reports
  World world;
  // Members are initialised in the order declared: the world has to exist before the object, and
  // the object before the runner added to it.
  Object& object = world.CreateObject("runner");
  Runner& runner = object.AddComponent<Runner>(journal);
  void Frame() { world.Step(1.f / 60.f); }
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWaitThenResumesAfterGameSeconds) {
  runner.StartRoutine(runner.Seconds(0.1));
  // No frame has run yet, so the line can only come from inside StartRoutine.
  EXPECT_EQ(journal.Joined(), "begin@0");
  world.RunFor(6.0 / 60.0);  // 0.1 s → frame 6
  EXPECT_EQ(journal.Joined(), "begin@0 after@6");
  EXPECT_EQ(world.routineCount(), 0);
}

TEST_F(RoutineTest, ZeroOrNegativeSecondsAndNextFrameResumeInTheNextFrameAfterUpdates) {
  runner.journalUpdates = true;
  // Moves the clock to frame 1. Clearing the journal then drops that frame's update line, so the
  // text below starts with the routines.
  Frame();  // start
  journal.Clear();
  runner.StartRoutine(runner.Seconds(0));
  runner.StartRoutine(runner.Seconds(-1));
  Frame();
  EXPECT_EQ(journal.Joined(), "begin@1 begin@1 update@2 after@2 after@2");
}

TEST_F(RoutineTest, EndOfFrameWaitsResumeAfterUpdatesAndAgainOnlyNextFrame) {
  runner.journalUpdates = true;
  Frame();
  journal.Clear();
  runner.StartRoutine(runner.EndOfFrame());
  Frame();
  Frame();
  // The second wait begins during the end of frame 2. If it were served in that same frame, the
  // last line would read eof2@2.
  EXPECT_EQ(journal.Joined(), "eof-wait@1 update@2 eof@2 update@3 eof2@3");
}

TEST_F(RoutineTest, StopByNameFromInsideEndsAtTheNextWait) {
  runner.StartRoutine("Self", runner.StopsItself());
  // The body has already run to its first wait inside StartRoutine and stopped its own name on the
  // way, so none is counted even before a frame passes.
  EXPECT_EQ(runner.RunningRoutines("Self"), 0);
  Frame();
  Frame();
  EXPECT_EQ(journal.Joined(), "self-begin@0 still-runs-until-wait@0");
  EXPECT_EQ(world.routineCount(), 0);
}

TEST_F(RoutineTest, StopByNameEndsEveryInstanceOfThatNameOnly) {
  runner.StartRoutine("A", runner.Loop("a"));
  runner.StartRoutine("A", runner.Loop("a"));
  runner.StartRoutine("B", runner.Loop("b"));
  EXPECT_EQ(runner.RunningRoutines("A"), 2);
  runner.StopRoutine("A");
  EXPECT_EQ(runner.RunningRoutines("A"), 0);
  EXPECT_EQ(runner.RunningRoutines("B"), 1);
  journal.Clear();
  world.RunFor(0.2);
  // 0.2 s is 12 frames, enough for two rounds of the loop; a stopped "A" would show up as an "a"
  // line at frame 6.
  EXPECT_EQ(journal.Joined(), "b@6 b@12");
}

// Routines of two components taking slots in turn, one slot freed and taken over by the other
// component: stopping or destroying one owner's routines must leave the other's alone.
TEST_F(RoutineTest, OneOwnersRoutinesEndWithoutTouchingAnotherOwnersInTheSameSlots) {
  Object& other = world.CreateObject("other");
  Runner& second = other.AddComponent<Runner>(journal);
  runner.StartRoutine("A", runner.Loop("a"));
  second.StartRoutine("B", second.Loop("b"));
  runner.StartRoutine("Short", runner.Child());
  world.RunFor(0.1);                           // the short one ends and frees its slot...
  second.StartRoutine("D", second.Loop("d"));  // ...which the second runner takes
  runner.StartRoutine("E", runner.Loop("e"));
  // A, B, D and E are left, since Child waits 0.05 s, which is 3 frames, and has ended well before
  // frame 6.
  EXPECT_EQ(world.routineCount(), 4);

  runner.StopRoutine("A");
  EXPECT_EQ(runner.RunningRoutines("E"), 1);
  EXPECT_EQ(second.RunningRoutines("B") + second.RunningRoutines("D"), 2);
  runner.StopAllRoutines();
  EXPECT_EQ(world.routineCount(), 2);
  journal.Clear();
  world.RunFor(0.1);
  // B started in frame 0 and repeats in 6 and 12; D started in frame 6 and so comes due in 12 as
  // well.
  EXPECT_EQ(journal.Joined(), "b@12 d@12");

  world.Destroy(other);
  // F starts between the Destroy call and the next step, so a new routine of one owner is present
  // while the other owner's routines go. Just F may be left.
  runner.StartRoutine("F", runner.Loop("f"));
  world.Step(1.f / 60.f);
  EXPECT_EQ(world.routineCount(), 1);
  EXPECT_EQ(runner.RunningRoutines("F"), 1);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingTheComponentDoesNot) {
  runner.StartRoutine("L", runner.Loop("x"));
  runner.SetEnabled(false);
  journal.Clear();
  world.RunFor(0.1);
  EXPECT_EQ(journal.Joined(), "x@6");
  object.SetActive(false);
  // Checked without a step in between: deactivation ends the routines at once.
  EXPECT_EQ(world.routineCount(), 0);
  object.SetActive(true);
  journal.Clear();
  // Three rounds of the loop would fit into 0.3 s, so the empty journal shows that activating the
  // object again does not revive them.
  world.RunFor(0.3);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(RoutineTest, DestroyingTheOwnerFreesItsFrames) {
  runner.StartRoutine(runner.Loop("x"));
  runner.StartRoutine(runner.Parent());
  // An awaited routine is counted on its own: Loop, Parent and the Child that Parent waits for
  // make 3.
  EXPECT_EQ(world.routineCount(), 3);
  world.Destroy(object);
  Frame();
  EXPECT_EQ(world.routineCount(), 0);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
  runner.StartRoutine(runner.Parent());
  EXPECT_EQ(journal.Joined(), "parent@0 child@0");
  world.RunFor(0.1);
  // 0.05 s is 3 frames, and the parent goes on in the same frame in which the child ends.
  EXPECT_EQ(journal.Joined(), "parent@0 child@0 child-end@3 parent-end@3");
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedEachFrame) {
  bool flag = false;
  runner.StartRoutine(runner.Until(flag));
  world.RunFor(0.1);
  EXPECT_TRUE(journal.lines.empty());
  flag = true;
  Frame();
  // Six frames pass with the flag down, so the first check that can succeed is in frame 7.
  EXPECT_EQ(journal.Joined(), "condition@7");
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameTimeWaits) {
  runner.StartRoutine(runner.Seconds(0.05));
  engine::Time::SetTimeScale(0);
  world.RunFor(1.0);
  EXPECT_EQ(journal.Joined(), "begin@0");
  // The scale is set through a static call and not through this world, so it has to go back to 1
  // for the rest of the test and for whatever runs after it.
  engine::Time::SetTimeScale(1);
  world.RunFor(0.05);
  // The 60 frames at scale zero are counted but add no game time; the full 0.05 s is still to
  // wait, which gives 60 + 3 = 63.
  EXPECT_EQ(journal.Joined(), "begin@0 after@63");
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  object.SetActive(false);
  EXPECT_FALSE(runner.StartRoutine(runner.Loop("x")));
  EXPECT_EQ(world.routineCount(), 0);
}

}  // namespace
}  // namespace enginetest
