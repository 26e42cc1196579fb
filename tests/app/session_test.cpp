#include "app/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "game/state/xm_data.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(Session, TheSelectedMapFollowsTheArenaItLoads) {
  const fs::path dataDir = fs::temp_directory_path() / ("ossuary-session-" + std::to_string(::getpid()));
  // MazeWall, the default, comes last so that a selection that never changes cannot pass.
  for (const char* arena : {"Bridge", "Cemetery", "Center", "MazeWall"}) {
    SCOPED_TRACE(arena);
    game::XM_Data = {};
    RunOptions options;
    options.arena = arena;
    options.dataDir = dataDir.string();
    options.audio = false;
    Session session(options);
    ASSERT_TRUE(session.LoadArena());
    EXPECT_STREQ(game::MyMapName(game::XM_Data.CurrentSelectedMap), arena);
  }
  fs::remove_all(dataDir);
}

}  // namespace
}  // namespace app
