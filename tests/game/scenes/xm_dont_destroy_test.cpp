/*
 * Puts two XM_DontDestroy objects into one world and checks, after a single step, that the later
 * one is gone and the shared instance still belongs to the first.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/scenes/xm_dont_destroy.h"

namespace game {
namespace {

using engine::Object;

TEST(XM_DontDestroy, TheFirstStaysInChargeAndALaterOneDestroysItself) {
  engine::World world;
  Object& first = world.CreateObject("first");
  first.AddComponent<XM_DontDestroy>();
  Object& second = world.CreateObject("second");
  second.AddComponent<XM_DontDestroy>();
  world.Step(0.016f);
  EXPECT_EQ(world.Find("second"), nullptr);
  EXPECT_EQ(&XM_DontDestroy::instance->object(), &first);
}

}  // namespace
}  // namespace game
