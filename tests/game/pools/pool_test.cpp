/*
 * Exercises XM_PoolManager directly and then through XM_Utility, which uses the pool when a live,
 * enabled one exists and the plain engine calls otherwise. The pool tests share a fixture whose
 * Probe template logs enable and disable callbacks, so the order of placing, parenting and
 * activating a copy can be read back as text. Copies are parked as inactive children of the pool
 * in a list keyed by name, and the tests follow them by pointer, active flag and ParkedCount. The
 * last tests cover two helpers that need no pool: unique ids and the search for a child by name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "framework/timer.h"
#include "game/pools/xm_pool_manager.h"
#include "game/state/xm_utility.h"

namespace game {
namespace {

using engine::Object;

// Records what its enable callback saw: the parent's name and the world position at that moment.
struct PlacementProbe : engine::Component {
  // Points into the fixture and is used without a check, so the template's builder has to set it
  // before the first enable.
  std::vector<std::string>* seen = nullptr;
  void OnEnable() override {
    engine::Transform* p = transform().parent();
    // This is the world position, so a copy activated before being placed would log its old x
    // here.
    glm::vec3 pos = transform().position();
    seen->push_back("enable parent=" + (p ? p->object().name() : std::string("none")) +
                    " x=" + std::to_string(int(pos.x)));
  }
  void OnDisable() override { seen->push_back("disable"); }
};

class PoolTest : public ::testing::Test {
 protected:
  std::vector<std::string> seen;
  // Comes after the log it writes to, so the world and its probes are torn down while the vector
  // still exists.
  engine::World world;
  XM_PoolManager* pool = nullptr;
  const engine::Prefab* probe = nullptr;

  void SetUp() override {
    probe = &engine::Resources::Register(
        "Probe", [this](Object& root) { root.AddComponent<PlacementProbe>().seen = &seen; });
    pool = &world.CreateObject("Pool").AddComponent<XM_PoolManager>();
  }
  void Frame() { world.Step(1.f / 60.f); }
};

TEST_F(PoolTest, ACopyIsPlacedAndParentedBeforeItsEnableCallback) {
  Object& point = world.CreateObject("7");
  Object* copy = XM_PoolManager::Spawn(probe, {4, 0, 0}, glm::quat(1, 0, 0, 0), &point.transform());
  ASSERT_NE(copy, nullptr);
  // Made by the pool: created at the top (enable), parked (disable), then spawned under "7" at x=4.
  ASSERT_EQ(seen.size(), 3u);
  // Index 2 is the spawn itself, after the enable and disable that came from making the copy. Had
  // the pool activated it first, the text would not show parent 7 and x 4 together.
  EXPECT_EQ(seen[2], "enable parent=7 x=4");
  EXPECT_EQ(copy->name(), "Probe");
  EXPECT_TRUE(pool->HasList("Probe"));
  EXPECT_EQ(pool->ParkedCount("Probe"), 0) << "an unpreloaded template leaves an empty list";
}

TEST_F(PoolTest, RemovalParksUnderThePoolAndTheOldestParkedCopyIsReusedFirst) {
  Object* a = XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr);
  Object* b = XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr);
  XM_PoolManager::Despawn(a);
  XM_PoolManager::Despawn(b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform().parent(), &pool->transform());
  EXPECT_EQ(pool->ParkedCount("Probe"), 2);
  // First in, first out: a was parked before b, so a comes back first.
  EXPECT_EQ(XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr), a);
  EXPECT_EQ(XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr), b);
  EXPECT_EQ(world.objectCount(), 3) << "pool + two copies, nothing more was made";
}

TEST_F(PoolTest, RemovingTheSameCopyTwiceParksItOnceSoTwoSpawnsNeverShareIt) {
  Object* copy = XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr);
  XM_PoolManager::Despawn(copy);
  XM_PoolManager::Despawn(copy);
  EXPECT_EQ(pool->ParkedCount("Probe"), 1);
  Object* first = XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr);
  Object* second = XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr);
  EXPECT_EQ(first, copy);
  EXPECT_NE(second, first);
}

TEST_F(PoolTest, RemovingAnObjectWhoseNameMatchesNoListDestroysItAndAMatchingNameParksIt) {
  Object& stranger = world.CreateObject("Stranger");
  engine::Ref<Object> strangerRef = stranger.ref();
  XM_PoolManager::Despawn(&stranger);
  // Checked before the frame runs, while the object still exists; the destruction is observed
  // after the step.
  EXPECT_EQ(stranger.transform().parent(), &pool->transform()) << "a root goes under the pool first";
  Frame();
  EXPECT_FALSE(strangerRef);

  // Creates the list named Probe with one parked copy, which is what lets the next removal match
  // by name.
  pool->AddToPool(probe, {}, glm::quat(1, 0, 0, 0), 1);
  Object& lookalike = world.CreateObject("Probe");
  // This object was not made by the pool, yet its name is enough to park it: 1 preloaded plus this
  // one gives 2.
  XM_PoolManager::Despawn(&lookalike);
  Frame();
  EXPECT_TRUE(lookalike.ref());
  EXPECT_EQ(pool->ParkedCount("Probe"), 2);
}

TEST_F(PoolTest, CopiesDestroyedBehindThePoolsBackAreDroppedBySpawn) {
  pool->AddToPool(probe, {}, glm::quat(1, 0, 0, 0), 2);
  std::vector<Object*> parked;
  for (engine::Transform* t : pool->transform().children()) parked.push_back(&t->object());
  // Destroys the oldest parked copy, the one next in line, without telling the pool. Spawn has to
  // pass over the dead entry and return the second copy.
  world.Destroy(*parked[0]);
  Frame();
  EXPECT_EQ(XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr), parked[1]);
}

TEST_F(PoolTest, PreloadHappensAtStartSkippingEmptyEntries) {
  // Set after the component was added but before the first frame, because the preload runs at
  // start. A null template, a zero count and a negative count add nothing, leaving 3.
  pool->PreloadPrefabs = {{probe, 3}, {nullptr, 4}, {probe, 0}, {probe, -1}};
  Frame();
  EXPECT_EQ(pool->ParkedCount("Probe"), 3);
}

TEST_F(PoolTest, DelayedDespawnParksAfterTheDelayAndNonPositiveDelaysParkAtOnce) {
  struct Case {
    float delay;
    double parkedAfter;
  };
  for (Case c : {Case{0.f, 0.0}, Case{-1.f, 0.0}, Case{2.f, 2.0}}) {
    Object* copy = XM_PoolManager::Spawn(probe, {}, glm::quat(1, 0, 0, 0), nullptr);
    XM_PoolManager::Despawn(copy, c.delay);
    if (c.parkedAfter > 0) {
      // For the 2 s case this looks at 1.9 s, when the copy must still be active, and again at 2.1
      // s, when it must be parked.
      world.RunFor(c.parkedAfter - 0.1);
      EXPECT_TRUE(copy->activeSelf()) << c.delay;
      world.RunFor(0.2);
    }
    EXPECT_FALSE(copy->activeSelf()) << c.delay;
  }
}

TEST_F(PoolTest, ASecondPoolDestroysItsOwnObject) {
  Object& second = world.CreateObject("Pool2");
  second.AddComponent<XM_PoolManager>();
  Frame();
  EXPECT_EQ(world.Find("Pool2"), nullptr);
  EXPECT_EQ(XM_PoolManager::Instance(), pool);
}

TEST(XM_Utility, WithoutALiveEnabledPoolSpawnAndRemoveFallBackToTheEngine) {
  engine::World world;
  const auto& plain = engine::Resources::Register("Plain", [](Object&) {});
  Object& parent = world.CreateObject("parent");
  // The first round has no pool at all, the second has one that is disabled; both must behave like
  // the bare engine.
  for (bool poolPresentButDisabled : {false, true}) {
    XM_PoolManager* pool = nullptr;
    if (poolPresentButDisabled) {
      pool = &world.CreateObject("Pool").AddComponent<XM_PoolManager>();
      pool->SetEnabled(false);
    }
    Object* copy = XM_Utility::Instantiate(&plain, {1, 2, 3}, glm::quat(1, 0, 0, 0), &parent.transform());
    ASSERT_NE(copy, nullptr);
    // The suffix tells the two paths apart, since a pooled copy carries the bare template name.
    EXPECT_EQ(copy->name(), "Plain(Clone)") << "the engine's default name";
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    engine::Ref<Object> ref = copy->ref();
    XM_Utility::Destroy(copy);
    world.Step(0.016f);
    EXPECT_FALSE(ref);
  }
}

TEST(XM_Utility, PooledTimedDestroyParksAtOnceForNegativeTimesAndLaterOtherwise) {
  engine::World world;
  const auto& plain = engine::Resources::Register("Plain", [](Object&) {});
  world.CreateObject("Pool").AddComponent<XM_PoolManager>();
  Object* now = XM_Utility::Instantiate(&plain);
  // A negative time counts as no delay, so the copy is inactive as soon as the call returns, with
  // no frame in between.
  XM_Utility::Destroy(now, -3.f);
  EXPECT_FALSE(now->activeSelf());
  Object* later = XM_Utility::Instantiate(&plain);
  XM_Utility::Destroy(later, 1.5f);
  world.RunFor(1.4);
  EXPECT_TRUE(later->activeSelf());
  world.RunFor(0.2);
  EXPECT_FALSE(later->activeSelf());
}

TEST(XM_Utility, UniqueIdsAreFreshAndInRange) {
  // The fixed seed makes the same ids come up on each run, so a failure can be repeated.
  engine::Random::InitState(3);
  XM_Utility::ClearUniqueIDs();
  std::set<int> ids;
  for (int i = 0; i < 5000; ++i) {
    int id = XM_Utility::UniqueID();
    ASSERT_GE(id, 0);
    ASSERT_LE(id, 999999999);
    // insert reports false for a value already in the set, so one repeat among the 5000 ids stops
    // the test.
    ASSERT_TRUE(ids.insert(id).second);
  }
}

TEST(XM_Utility, ChildSearchIgnoresCaseMatchesSubstringsAndSkipsInactiveMatches) {
  engine::World world;
  Object& root = world.CreateObject("root");
  Object& hidden = world.CreateObject("Weapon_Hidden", &root.transform());
  hidden.SetActive(false);
  Object& inner = world.CreateObject("weapon_inner", &hidden.transform());
  Object& muzzle = world.CreateObject("MuzzlePoint", &root.transform());
  auto* t = &root.transform();
  // The third argument admits inactive objects and the fourth accepts a part of the name; with
  // both false the whole name must match, ignoring case.
  EXPECT_EQ(XM_Utility::GetTransformByNameInChildren(t, "muzzlepoint", false, false), &muzzle.transform());
  EXPECT_EQ(XM_Utility::GetTransformByNameInChildren(t, "ZZLE", false, true), &muzzle.transform());
  EXPECT_EQ(XM_Utility::GetTransformByNameInChildren(t, "muzzle", false, false), nullptr);
  EXPECT_EQ(XM_Utility::GetTransformByNameInChildren(t, "weapon_hidden", true, false), &hidden.transform());
  // The inactive match is skipped and its own children are searched next.
  EXPECT_EQ(XM_Utility::GetTransformByNameInChildren(t, "weapon", false, true), nullptr)
      << "inner is inside an inactive parent, so it is not active in the scene either";
  // With inactive objects admitted, the outer match is returned before its child weapon_inner is
  // considered.
  EXPECT_EQ(XM_Utility::GetTransformByNameInChildren(t, "weapon", true, true), &hidden.transform());
  (void)inner;
}

}  // namespace
}  // namespace game
