/*
 * Runs two object pools, MyPoolManager and MyPool, inside an engine world and judges them by what
 * they hand out. The fixture registers three templates and puts one pool of each kind in the
 * world; tests then spawn and despawn through static calls and step frames where work is delayed.
 * Reuse shows as the same pointer coming back, parking as a cleared active flag or a higher
 * ParkedCount. The bullet template also logs its x position at each enable, which reveals whether
 * a pool activates a copy before or after moving it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/pools/my_pool_manager.h"

namespace game {
namespace {

using engine::Object;

// Notes where its object stood when it was switched on.
struct EnablePosition : engine::Component {
  // Set by the template's builder after AddComponent returns; OnEnable uses it unchecked, so
  // enabling must wait until the builder is done.
  std::vector<float>* xs = nullptr;
  void OnEnable() override { xs->push_back(transform().position().x); }
};

class SoundPoolsTest : public ::testing::Test {
 protected:
  // Declared before the world so that it is destroyed after it: bullet copies hold a pointer to
  // this vector.
  std::vector<float> enables;
  engine::World world;
  const engine::Prefab* source = &engine::Resources::Register("AudioSourceT", [](Object&) {});
  const engine::Prefab* other = &engine::Resources::Register("OtherT", [](Object&) {});
  const engine::Prefab* bullet = &engine::Resources::Register(
      "BulletT", [this](Object& root) { root.AddComponent<EnablePosition>().xs = &enables; });
  MyPoolManager& manager = world.CreateObject("MyPoolManager").AddComponent<MyPoolManager>();
  MyPool& lean = world.CreateObject("MyPool").AddComponent<MyPool>();
  void Frame() { world.Step(1.f / 60.f); }
};

TEST_F(SoundPoolsTest, PreloadStopsAtTheFirstEmptyEntryAndFillsATemplateOnce) {
  // An entry is template, count and delay in seconds. The zero count makes the third entry the
  // empty one, which ends the preload before the bullet is reached.
  manager.PreloadPrefabsList = {{source, 3, 0}, {source, 4, 0}, {other, 0, 0}, {bullet, 2, 0}};
  Frame();
  EXPECT_EQ(manager.ParkedCount("AudioSourceT"), 3) << "the second entry of the same name adds nothing";
  EXPECT_FALSE(manager.HasList("BulletT")) << "entries after an empty one are skipped";
}

TEST_F(SoundPoolsTest, ADelayedFillComesLaterAndAddsNothingOnceASpawnRegisteredTheName) {
  manager.PreloadPrefabsList = {{source, 3, 2}};
  Frame();
  EXPECT_FALSE(manager.HasList("AudioSourceT"));
  // Spawning before the 2 s delay is over registers the name with nothing parked, so the count is
  // still 0 at 2.1 s instead of 3.
  Object* early = MyPoolManager::Spawn(source, {}, glm::quat(1, 0, 0, 0), nullptr);
  ASSERT_NE(early, nullptr);
  EXPECT_TRUE(manager.HasList("AudioSourceT"));
  world.RunFor(2.1);
  EXPECT_EQ(manager.ParkedCount("AudioSourceT"), 0) << "the delayed fill finds the list and adds nothing";
}

TEST_F(SoundPoolsTest, AFirstSpawnCreatesAndAGivenBackCopyIsReused) {
  Object* first = MyPoolManager::Spawn(source, {1, 0, 0}, glm::quat(1, 0, 0, 0), &manager.transform());
  EXPECT_EQ(first->name(), "AudioSourceT");
  MyPoolManager::Despawn(first, 0.f);
  EXPECT_FALSE(first->activeSelf()) << "a delay of 0 parks at once";
  EXPECT_EQ(MyPoolManager::Spawn(source), first);

  Object* second = MyPoolManager::Spawn(source);
  MyPoolManager::Despawn(second, 0.5f);
  world.RunFor(0.45);
  EXPECT_TRUE(second->activeSelf());
  world.RunFor(0.1);
  EXPECT_FALSE(second->activeSelf());
}

TEST_F(SoundPoolsTest, AGivenBackCopyWithAPlaceAndParentStaysThereInactiveAndIsHandedOutNext) {
  Object& holder = world.CreateObject("Holder");
  Object* copy = MyPoolManager::Spawn(source);
  MyPoolManager::Despawn(copy, glm::vec3(5, 0, 0), &holder.transform());
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform().parent(), &holder.transform());
  EXPECT_EQ(copy->transform().position().x, 5.f);
  EXPECT_EQ(MyPoolManager::Spawn(source), copy);
}

TEST_F(SoundPoolsTest, GivingTheSameCopyBackTwiceParksItOnce) {
  Object* copy = MyPoolManager::Spawn(source);
  MyPoolManager::Despawn(copy);
  MyPoolManager::Despawn(copy);
  EXPECT_EQ(manager.ParkedCount("AudioSourceT"), 1);
  EXPECT_EQ(MyPoolManager::Spawn(source), copy);
  // The list is empty again after the previous spawn, so this must be a new copy; a double entry
  // would hand the same object to two owners.
  EXPECT_NE(MyPoolManager::Spawn(source), copy);
}

TEST_F(SoundPoolsTest, AnObjectNeverRegisteredIsDestroyedNotParked) {
  Object& stray = world.CreateObject("Stray");
  engine::Ref<Object> ref = stray.ref();
  MyPoolManager::Despawn(&stray);
  Frame();
  EXPECT_FALSE(ref);
}

TEST_F(SoundPoolsTest, BulletsSwitchOnBeforeTheyMoveOtherCopiesAfter) {
  Object* b = MyPoolManager::Spawn(bullet, {1, 0, 0}, glm::quat(1, 0, 0, 0), nullptr);
  MyPoolManager::Despawn(b);
  enables.clear();
  // With true the copy is enabled at its parked x of 1 and then moved to 9; with false, below, it
  // is moved to 7 first.
  MyPoolManager::Spawn(bullet, {9, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, true);
  ASSERT_EQ(enables.size(), 1u);
  EXPECT_EQ(enables[0], 1.f) << "the bullet's enable sees where it was parked";
  MyPoolManager::Despawn(b);
  enables.clear();
  MyPoolManager::Spawn(bullet, {7, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, false);
  EXPECT_EQ(enables[0], 7.f);
}

TEST_F(SoundPoolsTest, TheLeanPoolSwitchesOnFirstAndParksOnALaterFrameEvenWithoutDelay) {
  Object* copy = MyPool::Spawn(bullet, {2, 0, 0}, glm::quat(1, 0, 0, 0), &lean.transform());
  MyPool::Despawn(copy, 0.f);
  EXPECT_TRUE(copy->activeSelf());
  Frame();
  EXPECT_FALSE(copy->activeSelf());
  enables.clear();
  EXPECT_EQ(MyPool::Spawn(bullet, {6, 0, 0}, glm::quat(1, 0, 0, 0), nullptr), copy);
  // Enabled at the parked x of 2, before the move to 6.
  EXPECT_EQ(enables[0], 2.f);
}

TEST_F(SoundPoolsTest, SecondInstancesDestroyTheirOwnObjects) {
  world.CreateObject("Second").AddComponent<MyPoolManager>();
  world.CreateObject("Third").AddComponent<MyPool>();
  Frame();
  EXPECT_EQ(world.Find("Second"), nullptr);
  EXPECT_EQ(world.Find("Third"), nullptr);
  EXPECT_EQ(MyPoolManager::Instance(), &manager);
}

}  // namespace
}  // namespace game
