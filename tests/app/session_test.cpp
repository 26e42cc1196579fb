#include "app/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "game/state/xm_data.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(Session, TheSelectedMapFollowsTheArenaItLoads) {
  const testsupport::TempFolder dataDir("session");
  // MazeWall, the default, comes last so that a selection that never changes cannot pass.
  for (const char* arena : {"Bridge", "Cemetery", "Center", "MazeWall"}) {
    SCOPED_TRACE(arena);
    game::XM_Data = {};
    RunOptions options;
    options.arena = arena;
    options.dataDir = dataDir.Path().string();
    options.audio = false;
    Session session(options);
    ASSERT_TRUE(session.LoadArena());
    EXPECT_STREQ(game::MyMapName(game::XM_Data.CurrentSelectedMap), arena);
  }
}

}  // namespace
}  // namespace app
