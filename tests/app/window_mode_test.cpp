// The window's mode decisions without a window: what the client opens with, and which stored
// changes it applies during the run.
#include "app/client/window_mode.h"

#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "game/options/display_options.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

using game::WindowSize;

class WindowModePlans : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::Open(folder.Path()); }
  void TearDown() override { engine::Settings::Close(); }
  testsupport::TempFolder folder{"window-mode"};
};

TEST_F(WindowModePlans, TheWindowOpensAsStoredUnlessTheCommandLineNamesASize) {
  EXPECT_EQ(WindowModePlan(std::nullopt).opening(), (WindowState{false, {1280, 720}})) << "a first start";
  game::SetStoredWindowSize({1920, 1080});
  game::SetStoredFullscreen(true);
  EXPECT_EQ(WindowModePlan(std::nullopt).opening(), (WindowState{true, {1920, 1080}}));
  const WindowModePlan given(WindowSize{800, 600});
  EXPECT_EQ(given.opening(), (WindowState{true, {800, 600}})) << "--windowed wins for the run";
  EXPECT_EQ(game::StoredWindowSize(), (WindowSize{1920, 1080})) << "and leaves the stored size alone";
}

TEST_F(WindowModePlans, OnlyAStoredChangeMadeDuringTheRunSwitchesTheWindow) {
  WindowModePlan plan(WindowSize{800, 600});
  EXPECT_FALSE(plan.Change()) << "nothing changed";
  WindowModePlan::ToggleFullscreen();  // F11
  EXPECT_EQ(plan.Change(), (WindowState{true, {800, 600}})) << "the command line's size is kept for later";
  EXPECT_FALSE(plan.Change()) << "applied once";
  EXPECT_TRUE(game::StoredFullscreen()) << "F11 stores its switch";
  WindowModePlan::ToggleFullscreen();
  game::SetStoredWindowSize({2560, 1440});
  EXPECT_EQ(plan.Change(), (WindowState{false, {2560, 1440}})) << "a size the player picks applies";
  // A change and its undo between two frames leave the window as it is.
  WindowModePlan::ToggleFullscreen();
  WindowModePlan::ToggleFullscreen();
  EXPECT_FALSE(plan.Change());
}

}  // namespace
}  // namespace app::client
