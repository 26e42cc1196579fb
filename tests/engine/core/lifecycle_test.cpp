/*
 * Pins down when components receive their lifecycle callbacks and how objects are found, built,
 * copied and destroyed around them. Most tests attach Recorder components, drive the world through
 * the fixture's Frame, and compare the whole journal as one string, so an extra, lost or reordered
 * callback fails the test. Creation and enabling happen inside the call that causes them, start
 * and the per-frame callbacks belong to a frame, and destruction and ordinary scene loads wait
 * until the frame ends. The journal is often cleared first so that only the step under test shows.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::World;

class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still reports
  World world;
  void Frame() { world.Step(1.f / 60.f); }
};

TEST_F(LifecycleTest, CreationEnableStartUpdateLateInOrderAndStartOnlyNextFrame) {
  Object& o = world.CreateObject("o");
  // The final true makes this recorder log update and late as well; recorders made without it keep
  // those out of the expected strings.
  o.AddComponent<Recorder>(journal, "a", true);
  // Both callbacks have run by the time AddComponent returns; start is missing because it waits
  // for the first frame.
  EXPECT_EQ(journal.Joined(), "a.create a.enable");
  Frame();
  Frame();
  EXPECT_EQ(journal.Joined(), "a.create a.enable a.start a.update a.late a.update a.late");
}

// A component that does not override an every-frame callback stops being asked for it after its
// first frame; the ones it does override must keep coming, through disabling and inheritance too.
TEST_F(LifecycleTest, OnlyTheEveryFrameCallbacksAClassOverridesKeepRunning) {
  struct Counts {
    int update = 0, late = 0;
  };
  struct UpdateOnly : engine::Component {
    // The pointer is filled in after AddComponent returns, which is early enough because updates
    // run only within a frame.
    Counts* counts = nullptr;
    void OnUpdate() override { ++counts->update; }
  };
  struct LateOnly : engine::Component {
    Counts* counts = nullptr;
    void OnLateUpdate() override { ++counts->late; }
  };
  // The update override is inherited and the late one is its own, so both must be recognised on
  // this class.
  struct LateOnTopOfUpdate : UpdateOnly {
    void OnLateUpdate() override { ++counts->late; }
  };
  struct Neither : engine::Component {};
  Counts updateOnly, lateOnly, both;
  Object& o = world.CreateObject("o");
  o.AddComponent<UpdateOnly>().counts = &updateOnly;
  o.AddComponent<LateOnly>().counts = &lateOnly;
  o.AddComponent<LateOnTopOfUpdate>().counts = &both;
  auto& neither = o.AddComponent<Neither>();
  for (int i = 0; i < 3; ++i) Frame();
  o.SetActive(false);
  // Switching a component without any overrides off and on checks that doing so does not disturb
  // the others.
  neither.SetEnabled(false);
  Frame();
  o.SetActive(true);
  neither.SetEnabled(true);
  for (int i = 0; i < 2; ++i) Frame();
  // Three frames before the pause and two after it give 5; the frame run while the object was
  // inactive must add nothing.
  EXPECT_EQ(updateOnly.update, 5);
  EXPECT_EQ(lateOnly.late, 5);
  EXPECT_EQ(both.update, 5);
  EXPECT_EQ(both.late, 5);
}

TEST_F(LifecycleTest, BuildBracketRunsCallbacksParentsFirstOneComponentAtATime) {
  {
    // Callbacks are held back until this scope closes, hence the inner braces: the journal is
    // still empty inside them and filled right after.
    engine::BuildScope build(world);
    Object& parent = world.CreateObject("parent");
    Object& child = world.CreateObject("child", &parent.transform());
    // The child gets its component before the parent does, so the expected order shows that
    // hierarchy decides and not the order of adding.
    child.AddComponent<Recorder>(journal, "c1");
    parent.AddComponent<Recorder>(journal, "p1");
    parent.AddComponent<Recorder>(journal, "p2");
    Object& inactive = world.CreateObject("inactive", &parent.transform());
    inactive.AddComponent<Recorder>(journal, "i1");
    // An object that is inactive when the build closes gets no creation callback, so "i1" is
    // absent from the result.
    inactive.SetActive(false);
    EXPECT_TRUE(journal.lines.empty());
  }
  EXPECT_EQ(journal.Joined(), "p1.create p1.enable p2.create p2.enable c1.create c1.enable");
}

TEST_F(LifecycleTest, EveryObjectOfABuildIsLiveAfterwardsWhateverTheCreationOrder) {
  Object* hidden = nullptr;
  {
    engine::BuildScope build(world);
    Object& a = world.CreateObject("a");
    // The inactive object is made between two active ones, so the test would notice if it kept the
    // later "c" from going live.
    hidden = &world.CreateObject("hidden", &a.transform());
    hidden->AddComponent<Recorder>(journal, "h");
    hidden->SetActive(false);
    world.CreateObject("c").AddComponent<Recorder>(journal, "c");
  }
  EXPECT_EQ(journal.Joined(), "c.create c.enable");
  // The creation skipped at the end of the build is made up here, inside SetActive and ahead of
  // the enable.
  hidden->SetActive(true);
  EXPECT_EQ(journal.Joined(), "c.create c.enable h.create h.enable");
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndReactivationEnablesWithoutSecondCreation) {
  Object& parent = world.CreateObject("parent");
  Object& child = world.CreateObject("child", &parent.transform());
  parent.AddComponent<Recorder>(journal, "p");
  child.AddComponent<Recorder>(journal, "c");
  journal.Clear();
  parent.SetActive(false);
  EXPECT_EQ(journal.Joined(), "p.disable c.disable");
  // The child's own flag is untouched by its parent, and that is what lets it come back when the
  // parent does.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  journal.Clear();
  parent.SetActive(true);
  EXPECT_EQ(journal.Joined(), "p.enable c.enable");
}

TEST_F(LifecycleTest, FirstActivationOfAnInactiveObjectRunsCreation) {
  Object& o = world.CreateObject("o");
  o.SetActive(false);
  auto& r = o.AddComponent<Recorder>(journal, "r");
  EXPECT_TRUE(journal.lines.empty());
  r.SetEnabled(false);
  o.SetActive(true);
  // Activating the object owes the component its creation, but enable waits until the component's
  // own flag is set too.
  EXPECT_EQ(journal.Joined(), "r.create");  // creation runs for a disabled component too
  r.SetEnabled(true);
  EXPECT_EQ(journal.Joined(), "r.create r.enable");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFramesAndNoStartUntilEnabled) {
  Object& o = world.CreateObject("o");
  auto& r = o.AddComponent<Recorder>(journal, "r", true);
  // The component is disabled before any frame has run, so its start is still owed and comes in
  // the first frame after it is enabled again.
  r.SetEnabled(false);
  Frame();
  EXPECT_EQ(journal.Joined(), "r.create r.enable r.disable");
  journal.Clear();
  r.SetEnabled(true);
  Frame();
  EXPECT_EQ(journal.Joined(), "r.enable r.start r.update r.late");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRunsDisableThenDestroyOnSubtree) {
  Object& parent = world.CreateObject("parent");
  Object& child = world.CreateObject("child", &parent.transform());
  parent.AddComponent<Recorder>(journal, "p");
  child.AddComponent<Recorder>(journal, "c");
  engine::Ref<Object> parentRef = parent.ref(), childRef = child.ref();
  journal.Clear();
  world.Destroy(parent);
  EXPECT_TRUE(parentRef) << "an object marked for destruction exists until the frame ends";
  EXPECT_TRUE(journal.lines.empty());
  Frame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  // The marked objects still get their start in this last frame. Disable then runs over the whole
  // subtree before the first destroy, so the two are not interleaved per object.
  EXPECT_EQ(journal.Joined(), "p.start c.start p.disable c.disable p.destroy c.destroy");
  EXPECT_EQ(world.objectCount(), 0);
}

TEST_F(LifecycleTest, TimedDestroyWaitsGameTime) {
  Object& o = world.CreateObject("o");
  engine::Ref<Object> ref = o.ref();
  world.Destroy(o, 0.5f);
  // 0.45 seconds is short of the 0.5 asked for; the following 0.1 makes 0.55 and the handle goes
  // empty.
  world.RunFor(0.45);
  EXPECT_TRUE(ref);
  world.RunFor(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyedObjectNeverGetsCreationIfItWasNeverActive) {
  Object& o = world.CreateObject("o");
  o.SetActive(false);
  o.AddComponent<Recorder>(journal, "r");
  world.Destroy(o);
  Frame();
  // Disable and destroy are skipped too: a component whose creation never ran gets no closing
  // callbacks.
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
  Object& hidden = world.CreateObject("hidden");
  hidden.SetActive(false);
  Object& o = world.CreateObject("o");
  o.AddComponent<Recorder>(journal, "r");
  journal.Clear();
  o.transform().SetParent(&hidden.transform());
  EXPECT_EQ(journal.Joined(), "r.disable");
  // Only the inactive ancestor held the object back, so making it a root enables it again at once,
  // with no second creation.
  o.transform().SetParent(nullptr);
  EXPECT_EQ(journal.Joined(), "r.disable r.enable");
}

TEST_F(LifecycleTest, TemplatesCopyWithCloneNameAndRunCallbacksInsideTheCopyCall) {
  // The builder captures the fixture for its journal, so the template may be instantiated only
  // while this fixture is alive.
  const auto& prefab = engine::Resources::Register("Crate", [this](Object& root) {
    root.AddComponent<Recorder>(journal, "root");
    Object& lid = root.world().CreateObject("Lid", &root.transform());
    lid.AddComponent<Recorder>(journal, "lid");
  });
  Object& parent = world.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  Object& copy = world.Instantiate(prefab, {1, 2, 3}, engine::EulerToQuat({0, 90, 0}), &parent.transform());
  EXPECT_EQ(copy.name(), "Crate(Clone)");
  EXPECT_EQ(journal.Joined(), "root.create root.enable lid.create lid.enable");
  EXPECT_EQ(copy.transform().parent(), &parent.transform());
  EXPECT_NEAR(copy.transform().position().x, 1.f, 1e-5f);
  // The position passed in is a world position: x = 1 under an unrotated parent at x = 10 leaves a
  // local x of 1 - 10 = -9.
  EXPECT_NEAR(copy.transform().localPosition().x, -9.f, 1e-5f);
  ASSERT_NE(copy.transform().Find("Lid"), nullptr);

  journal.Clear();
  const auto& inactive = engine::Resources::Register(
      "Parked", [this](Object& root) { root.AddComponent<Recorder>(journal, "parked"); }, false);
  // Registered with a trailing false, the template yields an inactive copy, so its component waits
  // for activation before it is created.
  Object& parked = world.Instantiate(inactive);
  EXPECT_FALSE(parked.activeSelf());
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(LifecycleTest, FindByTagReturnsActiveObjectsInCreationOrder) {
  std::vector<Object*> made;
  for (int i = 0; i < 5; ++i) {
    Object& o = world.CreateObject(std::to_string(i));
    o.SetTag("Cover");
    made.push_back(&o);
  }
  made[2]->SetActive(false);
  world.Destroy(*made[0]);  // marked objects no longer count
  std::vector<Object*> found;
  world.FindObjectsWithTag("Cover", found);
  // Of the five, "2" is inactive and "0" is marked for destruction, which leaves 1, 3 and 4.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->name(), "1");
  EXPECT_EQ(found[1]->name(), "3");
  EXPECT_EQ(found[2]->name(), "4");
  EXPECT_EQ(world.FindWithTag("Cover"), made[1]);
  EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
}

// Tags change and objects go: what a search finds follows, still in creation order.
TEST_F(LifecycleTest, FindByTagFollowsRetaggingAndDestruction) {
  Object& first = world.CreateObject("first");
  Object& second = world.CreateObject("second");
  Object& third = world.CreateObject("third");
  third.SetTag("Player");
  first.SetTag("Player");  // tagged later, but made first: it comes first
  EXPECT_EQ(world.FindWithTag("Player"), &first);
  // Retagging takes the object out of the "Player" results straight away; the search below must
  // return only the other two.
  first.SetTag("Enemy");
  second.SetTag("Player");
  std::vector<Object*> found;
  world.FindObjectsWithTag("Player", found);
  EXPECT_EQ(found, (std::vector<Object*>{&second, &third}));
  EXPECT_EQ(world.FindWithTag("Enemy"), &first);
  world.Destroy(second);
  Frame();
  EXPECT_EQ(world.FindWithTag("Player"), &third);
  third.SetTag("Untagged");
  EXPECT_EQ(world.FindWithTag("Player"), nullptr);
  EXPECT_EQ(world.FindWithTag("Untagged"), &third) << "untagged objects are found by walking them all";
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndBuildsTheNewScene) {
  engine::Scenes::Register("TestA",
                           [this](World& w) { w.CreateObject("a").AddComponent<Recorder>(journal, "a"); });
  engine::Scenes::Register("TestB",
                           [this](World& w) { w.CreateObject("b").AddComponent<Recorder>(journal, "b"); });
  // This load takes effect inside the call, unlike LoadScene below, so the keeper is created in a
  // scene that already exists.
  ASSERT_TRUE(world.LoadSceneNow("TestA"));
  Object& keeper = world.CreateObject("keeper");
  keeper.AddComponent<Recorder>(journal, "k");
  world.DontDestroyOnLoad(keeper);
  journal.Clear();
  ASSERT_TRUE(world.LoadScene("TestB"));
  EXPECT_TRUE(journal.lines.empty()) << "a load takes effect at the end of the frame";
  Frame();
  // The old scene plays its last frame in full, so both recorders start before "a" is torn down
  // and "b" is built. The keeper shows neither disable nor destroy, and b's start is left for the
  // next frame.
  EXPECT_EQ(journal.Joined(), "a.start k.start a.disable a.destroy b.create b.enable");
  EXPECT_EQ(world.activeSceneName(), "TestB");
  EXPECT_NE(world.Find("keeper"), nullptr);
  EXPECT_EQ(world.Find("a"), nullptr);

  engine::LogCapture log;
  // An unknown scene is refused when it is requested, with a false result and one error, not at
  // the end of the frame.
  EXPECT_FALSE(world.LoadScene("NoSuchScene"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "NoSuchScene"), 1);
}

TEST_F(LifecycleTest, HandlesAnswerNoObjectAfterDestructionAndNeverRevive) {
  Object& o = world.CreateObject("o");
  auto& r = o.AddComponent<Recorder>(journal, "r");
  engine::Ref<Object> objectRef = o.ref();
  engine::Ref<Recorder> componentRef(r);
  engine::Ref<engine::Component> base = componentRef;
  // A handle converted to the base type can be narrowed again and still leads to the same
  // component.
  EXPECT_EQ(base.As<Recorder>().get(), &r);
  world.Destroy(o);
  Frame();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  Object& again = world.CreateObject("again");  // may reuse the slot
  // Even if the new object takes over the old one's storage, the old handle must stay empty and
  // not point at the newcomer.
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(again.ref());
}

TEST_F(LifecycleTest, DeadHandleUseStopsWithTheObjectsName) {
  Object& o = world.CreateObject("Skeleton");
  engine::Ref<Object> ref = o.ref();
  world.Destroy(o);
  Frame();
  // Using a dead handle ends the process, and the message must still name the object although it
  // is gone. The death test runs the statement in a child process, so the other tests go on.
  EXPECT_DEATH((void)ref->name(), "Skeleton");
}

TEST_F(LifecycleTest, PhaseHooksRunAfterLateByOrderThenAsAddedAndStopWhenRemoved) {
  Object& o = world.CreateObject("o");
  o.AddComponent<Recorder>(journal, "a", true);
  // The inner lambda copies the label pointer, so labels must outlive the hook, as the string
  // literals used here do.
  const auto hook = [&](const char* label) { return [this, label](float) { journal.Add(label); }; };
  // Added first and with the lowest order, this hook still runs last: order only ranks hooks
  // within one phase, and Draw comes after Physics.
  world.AddPhaseHook(engine::FramePhase::Draw, hook("draw"), -100);
  const int late = world.AddPhaseHook(engine::FramePhase::Physics, hook("physics+5"), 5);
  world.AddPhaseHook(engine::FramePhase::Physics, hook("physics0.first"));
  world.AddPhaseHook(engine::FramePhase::Physics, hook("physics-5"), -5);
  // It shares the default order with "physics0.first", so the two run in the order they were
  // added.
  world.AddPhaseHook(engine::FramePhase::Physics, hook("physics0.second"));
  journal.Clear();
  Frame();
  EXPECT_EQ(journal.Joined(),
            "a.start a.update a.late physics-5 physics0.first physics0.second physics+5 draw");
  // The id returned when the hook was added removes that hook alone; the others keep their order.
  world.RemovePhaseHook(late);
  journal.Clear();
  Frame();
  EXPECT_EQ(journal.Joined(), "a.update a.late physics-5 physics0.first physics0.second draw");
}

}  // namespace
}  // namespace enginetest
