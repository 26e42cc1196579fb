// The F3 overlay: half-second averages of a frame's parts, its physics phase timed by its own hooks,
// and labels only while it is shown.
#include <gtest/gtest.h>

#include "app/client/frame_diagnostics.h"
#include "engine/core/world.h"
#include "engine/ui/debug_label.h"

namespace app::client {
namespace {

TEST(FrameDiagnostics, AveragesHalfASecondOfFramesAndLabelsOnlyWhileShown) {
  engine::World world;
  FrameDiagnostics diagnostics(world);
  for (int i = 0; i < 30; ++i) diagnostics.AddFrame(10.0, 2.0, 8.0, 1, 12);  // 0.3 s: nothing yet
  EXPECT_EQ(diagnostics.frameMs(), 0.0);
  for (int i = 0; i < 10; ++i) diagnostics.AddFrame(20.0, 4.0, 16.0, 1, 12);  // reaches half a second
  EXPECT_NEAR(diagnostics.frameMs(), (30 * 10.0 + 10 * 20.0) / 40, 1e-9);

  engine::ui::DebugLabels::Clear();
  diagnostics.Label(720.f);
  EXPECT_TRUE(engine::ui::DebugLabels::Current().empty()) << "hidden until F3";
  diagnostics.Toggle();
  diagnostics.Label(720.f);
  ASSERT_EQ(engine::ui::DebugLabels::Current().size(), 5u);
  EXPECT_EQ(engine::ui::DebugLabels::Current()[4].text, "draw calls 12");
  engine::ui::DebugLabels::Clear();
}

TEST(FrameDiagnostics, TimesThePhysicsPhaseOfEveryStepAndLeavesTheWorldWithItsHooks) {
  engine::World world;
  {
    FrameDiagnostics diagnostics(world);
    for (int i = 0; i < 40; ++i) {
      world.Step(1.f / 60.f);
      diagnostics.AddFrame(16.0, 1.0, 10.0, 1, 0);
    }
    EXPECT_GE(diagnostics.physicsMs(), 0.0);
    EXPECT_LT(diagnostics.physicsMs(), 16.0);
  }
  world.Step(1.f / 60.f);  // the hooks went with the overlay: a step after it touches nothing of it
}

}  // namespace
}  // namespace app::client
