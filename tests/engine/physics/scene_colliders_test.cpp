/*
 * Tests colliders attached to scene objects: casts through Physics, the sync of moved objects, and
 * trigger events. Changing a transform queues the colliders it affects in the PhysicsScene, and
 * the next Frame brings them up to date and reports what entered or left a trigger. Switching a
 * collider or object on or off, and SyncPose, take effect without waiting for that. The tests
 * therefore depend on where Frame is called between a change and the cast that looks for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"

namespace engine {
namespace {

// The listener writes into a list owned by the test, and several listeners may share one, which
// makes the order of events between objects testable. The pointer is used unchecked, so it has to
// be set before the first event arrives.
struct TriggerLog : Component, TriggerListener {
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    log->push_back(object().name() + " enter " + other.object().name());
  }
  void OnTriggerExit(Collider& other) override {
    log->push_back(object().name() + " exit " + other.object().name());
  }
};

class SceneColliderTest : public ::testing::Test {
 protected:
  World world;
  // The wall is 1 thick along X, so a ray from the origin meets it 0.5 before its centre. Being 4
  // high, it leaves a ray at y = 0 once it is moved up by 10.
  Object& Wall(std::string_view name, glm::vec3 at, int layer = 0) {
    Object& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().size = {1, 4, 4};
    return o;
  }
  // One step runs every phase of the frame, including the Physics phase that syncs moved
  // colliders.
  void Frame() { world.Step(1.f / 60.f); }
  // A 2 m trigger cube "zone" at the origin that logs what enters and leaves it.
  Object& TriggerZone(std::vector<std::string>& log) {
    Object& zone = world.CreateObject("zone");
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    zone.AddComponent<TriggerLog>().log = &log;
    return zone;
  }
};

TEST_F(SceneColliderTest, CastsHitTheNearestColliderOnTheMaskAndReportItsObject) {
  Wall("near", {5, 0, 0});
  Wall("far", {10, 0, 0});
  Wall("enemy", {3, 0, 0}, 8);
  PhysicsHit hit;
  // The enemy wall is nearer but on layer 8, which this mask leaves out, so the hit is the wall at
  // 5 with its face at 4.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.f, Layers::Bit(0)));
  EXPECT_EQ(hit.object()->name(), "near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
  ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {20, 0, 0}, hit, Layers::kEverything));
  EXPECT_EQ(hit.object()->name(), "enemy");
  // This form returns just the answer. The segment does cross the enemy wall, which the mask
  // excludes, and ends 0.5 before the near one.
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {4, 0, 0}, Layers::Bit(0))) << "the segment ends before the wall";
}

// Three walls stand in front of "d", each hidden for a different reason, so hitting "d" requires
// all three rules at once.
TEST_F(SceneColliderTest, DisabledCollidersInactiveObjectsAndTriggersAreNotHit) {
  Object& a = Wall("a", {2, 0, 0});
  Object& b = Wall("b", {4, 0, 0});
  Object& c = Wall("c", {6, 0, 0});
  c.GetComponent<BoxCollider>()->isTrigger = true;
  // The flag is a plain field, and Refresh passes the change on to the physics side.
  c.GetComponent<BoxCollider>()->Refresh();
  Wall("d", {8, 0, 0});
  a.GetComponent<BoxCollider>()->SetEnabled(false);
  b.SetActive(false);
  PhysicsHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.object()->name(), "d");
  b.SetActive(true);
  // With "b" active again it is the nearest visible wall; "a" at 2 is still disabled.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.object()->name(), "b");
}

TEST_F(SceneColliderTest, DefaultCastsSkipTheLayerNamedIgnoreRaycastWhereverTheGameNamesIt) {
  struct Case {
    const char* what;
    int ignoreLayer;  // where "Ignore Raycast" is named; -1: nowhere
    const char* hit;  // the nearest wall the default mask sees
  };
  const Case cases[] = {
      {"the engine's own naming, layer 2", 2, "on-9"},
      {"named on layer 9 instead", 9, "on-2"},
      {"not named at all: every layer", -1, "on-2"},
  };
  Wall("on-2", {2, 0, 0}, 2);
  Wall("on-9", {3, 0, 0}, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Defining a layer with an empty name takes its name away, so at most one of the two layers
    // carries it in any case.
    Layers::Define(2, c.ignoreLayer == 2 ? "Ignore Raycast" : "");
    Layers::Define(9, c.ignoreLayer == 9 ? "Ignore Raycast" : "");
    PhysicsHit hit;
    // No mask is passed, so the default one applies. It has to follow the names as they are now,
    // since they change between cases in the same process.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), c.hit);
  }
  Layers::Define(2, "Ignore Raycast");  // layer names are process-wide: put them back
  Layers::Define(9, "");
}

TEST_F(SceneColliderTest, CollidersFollowTheirObjectsEachFrame) {
  Object& door = Wall("door", {5, 0, 0});
  PhysicsHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  door.transform().SetPosition({5, 10, 0});  // opened
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit)) << "moves with the Physics phase";
  Frame();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));

  door.transform().SetPosition({8, 0, 0});  // teleported back, further on
  // Pushes this one collider's position through at once, for a teleport that must be visible
  // before the next frame.
  door.GetComponent<BoxCollider>()->SyncPose();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit)) << "seen at once after SyncPose";
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(SceneColliderTest, MovingAParentMovesTheCollidersBelowIt) {
  struct Case {
    const char* what;
    bool grandchild;  // the collider sits two levels below the moved object
    bool reparent;    // the collider's object is moved under the parent after the first frame
  };
  const Case cases[] = {
      {"child", false, false},
      {"grandchild", true, false},
      {"re-parented under a parent that moves", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own world, so a door left by the previous case cannot stand in the ray.
    World w;
    Object& rig = w.CreateObject("rig");
    Object& mid = w.CreateObject("mid", &rig.transform());
    Object& door = w.CreateObject("door", c.grandchild ? &mid.transform() : &rig.transform());
    // The re-parented case starts with the door as a root, so its first sync happens with no
    // parent. The link to the rig must then be picked up afterwards.
    if (c.reparent) door.transform().SetParent(nullptr);
    door.transform().SetPosition({5, 0, 0});
    door.AddComponent<BoxCollider>().size = {1, 4, 4};
    w.Step(1.f / 60.f);
    // The rig is still at the origin, so the door stays at x = 5.
    if (c.reparent) door.transform().SetParent(&rig.transform());
    w.Step(1.f / 60.f);
    PhysicsHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));

    rig.transform().SetPosition({0, 10, 0});  // the whole rig is lifted out of the ray
    w.Step(1.f / 60.f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object(), &door);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  }
}

TEST_F(SceneColliderTest, OnlyCollidersThatChangedAreSynced) {
  Object& rig = world.CreateObject("rig");
  Object& left = Wall("left", {5, 0, 0});
  Object& right = Wall("right", {-5, 0, 0});
  left.transform().SetParent(&rig.transform());
  right.transform().SetParent(&rig.transform());
  Object& still = Wall("still", {0, 0, 5});
  Object& ground = world.CreateObject("ground");
  auto& floor = ground.AddComponent<BoxCollider>();
  floor.isStatic = true;
  // Works off the colliders just created, so the counts below start from zero.
  Frame();
  PhysicsScene& scene = PhysicsScene::Current();
  EXPECT_EQ(scene.dirtyCount(), 0) << "nothing moved";

  still.transform().SetPosition({0, 0, 6});
  still.transform().SetPosition({0, 0, 7});
  EXPECT_EQ(scene.dirtyCount(), 1) << "a collider is queued once however often it moves";
  // The rig itself has no collider; its two children are queued next to the wall that already
  // waits: 1 + 2 = 3.
  rig.transform().Rotate({0, 90, 0});
  EXPECT_EQ(scene.dirtyCount(), 3) << "both children of the rig";
  ground.transform().SetPosition({0, -5, 0});
  still.SetLayer(4);
  EXPECT_EQ(scene.dirtyCount(), 3) << "static geometry moves only when told; the layer is queued already";
  Frame();
  EXPECT_EQ(scene.dirtyCount(), 0);
  PhysicsHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, Layers::Bit(4)));
  EXPECT_EQ(hit.object(), &still);
  // The last position set before the frame wins: the centre is at z = 7 and half the depth is 2,
  // so the face is at 5.
  EXPECT_NEAR(hit.distance, 5.f, 1e-3f) << "the wall is 4 m deep";

  world.Destroy(still);
  Frame();
  rig.transform().SetPosition({0, 1, 0});
  // Taking one child away must also end its link to the rig, so the move after the next frame
  // queues the other child alone.
  left.transform().SetParent(nullptr);
  Frame();
  rig.transform().SetPosition({0, 2, 0});
  EXPECT_EQ(scene.dirtyCount(), 1) << "only the child still under the rig";
}

TEST_F(SceneColliderTest, ADisabledColliderLeavesTheCastsAtOnceAndComesBackWhereItsObjectIs) {
  struct Case {
    const char* what;
    bool wholeObject;  // deactivate the object rather than disable the collider
  };
  for (const Case& c : {Case{"collider disabled", false}, Case{"object deactivated", true}}) {
    SCOPED_TRACE(c.what);
    Object& door = Wall("door", {5, 0, 0});
    Wall("behind", {9, 0, 0});
    Frame();
    auto& box = *door.GetComponent<BoxCollider>();
    // Both ways of switching off go through one helper, so the same steps and expectations apply
    // to each.
    auto turn = [&](bool on) { c.wholeObject ? door.SetActive(on) : box.SetEnabled(on); };
    PhysicsHit hit;
    turn(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit)) << "the next cast, same frame";
    EXPECT_EQ(hit.object()->name(), "behind");

    // The collider is not in the casts at this point, so its new position has to be taken up when
    // it is switched on: 3 - 0.5 = 2.5.
    door.transform().SetPosition({3, 0, 0});  // moved while off
    Frame();
    turn(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object(), &door);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << "back at once, where its object stands now";
    // The cases share the fixture's world, so both walls have to go before the next case creates
    // walls with the same names.
    for (Object* o : {&door, world.Find("behind")}) world.Destroy(*o);
    Frame();
  }
}

// Several changes within one frame count by their end result: pose and scale are back to what they
// were when the Physics phase looks at them.
TEST_F(SceneColliderTest, AMoveOrScaleUndoneBeforeThePhysicsPhaseLeavesTheColliderAsItWas) {
  Object& door = Wall("door", {5, 0, 0});
  auto& box = *door.GetComponent<BoxCollider>();
  Frame();
  const ColliderId built = box.id();
  door.transform().SetPosition({5, 10, 0});
  door.transform().SetLocalScale({3, 3, 3});
  door.transform().SetPosition({5, 0, 0});
  door.transform().SetLocalScale({1, 1, 1});
  Frame();
  // A rebuilt shape would show up as a new id.
  EXPECT_EQ(box.id(), built) << "the shape is the one it had: not rebuilt";
  PhysicsHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  // Undone a frame later: both frames are followed.
  door.transform().SetLocalScale({3, 3, 3});
  Frame();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // At three times the scale the wall is 3 thick, so its face is at 5 - 1.5 = 3.5.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f) << "three times as thick";
  door.transform().SetLocalScale({1, 1, 1});
  Frame();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(SceneColliderTest, CollidersOfDestroyedObjectsLeaveEvenWhenTheyMovedThatFrame) {
  Object& rig = world.CreateObject("rig");
  Object& door = Wall("door", {5, 0, 0});
  door.transform().SetParent(&rig.transform());
  Frame();
  // After this frame's sync the rig moves (queueing the door) and then goes, the door with it.
  const int hook = world.AddPhaseHook(FramePhase::Draw, [&](float) {
    rig.transform().SetPosition({1, 0, 0});
    world.Destroy(rig);
  });
  Frame();
  // The callback refers to the rig, which is now destroyed, so it must not run in the next frame.
  world.RemovePhaseHook(hook);
  Frame();
  PhysicsHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // A miss alone could also mean a collider that is disabled or elsewhere; the two counts show
  // that nothing is left in the world or in the queue.
  EXPECT_EQ(PhysicsScene::Current().physics().ColliderCount(), 0);
  EXPECT_EQ(PhysicsScene::Current().dirtyCount(), 0);
}

// The zone covers -1 to 1, so a ball of radius 0.5 overlaps it at x = 0.5 and is well clear at 10.
// The ball is no trigger, yet its listener is told too, after the zone's.
TEST_F(SceneColliderTest, TriggersReportEnterAndExitToBothObjects) {
  std::vector<std::string> log;
  TriggerZone(log);
  Object& ball = world.CreateObject("ball");
  ball.transform().SetPosition({10, 0, 0});
  ball.AddComponent<SphereCollider>().radius = 0.5f;
  ball.AddComponent<TriggerLog>().log = &log;
  Frame();
  EXPECT_TRUE(log.empty());
  ball.transform().SetPosition({0.5f, 0, 0});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter ball", "ball enter zone"}));
  log.clear();
  ball.transform().SetPosition({10, 0, 0});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"zone exit ball", "ball exit zone"}));
}

// A collider that goes while overlapping a trigger frees its slot; a collider made before the next
// Physics phase may take that slot, and must not receive the exit meant for the one that went
// (nor be reported to the trigger as leaving it).
TEST_F(SceneColliderTest, ExitsOfAGoneColliderReachNoOneWhoTakesItsPlace) {
  struct Case {
    const char* name;
    bool destroy;  // destroy the ball (else: disable it, then destroy it while disabled)
  };
  for (const Case& test : {Case{"destroyed", true}, Case{"destroyed while disabled", false}}) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> log;
    Object& zone = TriggerZone(log);
    // The ball is never positioned, so it starts at the origin, inside the zone.
    Object& ball = world.CreateObject("ball");
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<TriggerLog>().log = &log;
    Frame();
    ASSERT_EQ(log, (std::vector<std::string>{"zone enter ball", "ball enter zone"}));
    log.clear();
    if (!test.destroy) ball.GetComponent<SphereCollider>()->SetEnabled(false);
    world.Destroy(ball);
    Frame();
    // Far from the zone: it never touched it.
    Object& late = world.CreateObject("late");
    late.transform().SetPosition({50, 0, 0});
    late.AddComponent<SphereCollider>();
    late.AddComponent<TriggerLog>().log = &log;
    Frame();
    Frame();
    // The zone may still report that the ball left, so the list need not be empty; what must not
    // appear is a line naming the newcomer.
    for (const std::string& line : log) EXPECT_EQ(line.find("late"), std::string::npos) << line;
    // Both objects hold a pointer to this pass's list, which ends with the loop body, so they are
    // destroyed and a frame is run before that.
    world.Destroy(zone);
    world.Destroy(late);
    Frame();
  }
}

TEST_F(SceneColliderTest, ADestroyedColliderLeavesTheWorld) {
  Object& wall = Wall("wall", {5, 0, 0});
  world.Destroy(wall);
  Frame();
  PhysicsHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(PhysicsScene::Current().physics().ColliderCount(), 0);
}

}  // namespace
}  // namespace engine
