/*
 * Tests a component that keeps one instance alive across scene loads. Each Keeper tries to claim
 * the shared static handle when it is created, so AddComponent already decides who wins. The test
 * walks through a first claim, a duplicate, a scene load and the loss of the holder, stepping the
 * world wherever removal has to take effect.
 */
#include <gtest/gtest.h>

#include "engine/core/persistent_instance.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct Keeper : Component {
  static inline Ref<Keeper> instance;
  bool claimed = false;
  void OnCreate() override { claimed = ClaimPersistentInstance(instance, *this); }
};

TEST(PersistentInstance, TheFirstSurvivesLoadsADuplicateRemovesItselfAndANewcomerTakesOverAGoneOne) {
  Scenes::Register("PersistentA", [](World& w) { w.CreateObject("a"); });
  Scenes::Register("PersistentB", [](World& w) { w.CreateObject("b"); });
  World world;
  ASSERT_TRUE(world.LoadSceneNow("PersistentA"));
  Keeper& first = world.CreateObject("first").AddComponent<Keeper>();
  EXPECT_TRUE(first.claimed);
  EXPECT_EQ(Keeper::instance.get(), &first);

  Keeper& duplicate = world.CreateObject("duplicate").AddComponent<Keeper>();
  EXPECT_FALSE(duplicate.claimed);
  Ref<Object> duplicateObject = duplicate.object().ref();
  EXPECT_TRUE(duplicateObject) << "removed at the end of the frame, not at once";
  ASSERT_TRUE(world.LoadScene("PersistentB"));
  // This one step both removes the duplicate and carries out the scene load, so the first instance
  // has to survive the two together.
  world.Step(1.f / 60.f);
  EXPECT_FALSE(duplicateObject);
  EXPECT_EQ(world.Find("a"), nullptr);
  EXPECT_NE(world.Find("first"), nullptr) << "the first instance survives the scene load";
  EXPECT_EQ(Keeper::instance.get(), &first);

  world.Destroy(first.object());
  // The static handle is not reset by hand; it reads as empty once the holder is destroyed, and
  // that lets the newcomer claim it.
  world.Step(1.f / 60.f);
  Keeper& newcomer = world.CreateObject("newcomer").AddComponent<Keeper>();
  EXPECT_TRUE(newcomer.claimed) << "a destroyed instance counts as absent";
  EXPECT_EQ(Keeper::instance.get(), &newcomer);
}

}  // namespace
}  // namespace engine
