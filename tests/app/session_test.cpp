#include "app/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "game/frontend/my_language.h"
#include "game/frontend/text_keys.h"
#include "game/state/xm_data.h"
#include "sdk/localization/localization.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

using namespace std::chrono_literals;

// A data folder of the test's own; the process goes back to the default data folder afterwards.
struct SessionData {
  testsupport::TempFolder folder{"session"};
  ~SessionData() { engine::Application::SetPersistentDataPath({}); }
  std::string Path() const { return folder.Path().string(); }
};

TEST(Session, TheSelectedMapFollowsTheArenaItLoads) {
  const SessionData data;
  // MazeWall, the default, comes last so that a selection that never changes cannot pass.
  for (const char* arena : {"Bridge", "Cemetery", "Center", "MazeWall"}) {
    SCOPED_TRACE(arena);
    game::XM_Data = {};
    RunOptions options;
    options.arena = arena;
    options.dataDir = data.Path();
    options.audio = false;
    Session session(options);
    ASSERT_TRUE(session.LoadArena());
    EXPECT_STREQ(game::MyMapName(game::XM_Data.CurrentSelectedMap), arena);
  }
}

// The headless runner and the client both start through a session: what one session stores in any
// of the three stores, the next one reads.
TEST(Session, ValuesOfEveryStoreWrittenInOneSessionReadBackInTheNext) {
  const SessionData data;
  RunOptions options;
  options.headless = true;
  options.audio = false;
  options.dataDir = data.Path();
  {
    Session session(options);
    ASSERT_TRUE(engine::Settings::SetInt("PassLevelTime", 7));
    ASSERT_TRUE(engine::SaveFileStore::SetTimeSpan("DateTimeOffset", -90s));
    ASSERT_TRUE(engine::ProtectedStore::SetInt("RemoveAdsLevel", 3));
    ASSERT_TRUE(engine::ProtectedStore::SetBool("VideoRemovedAds", true));
  }
  EXPECT_FALSE(engine::ProtectedStore::HasKey("RemoveAdsLevel")) << "the stores close with the session";
  for (const char* file : {"settings.db", "savefile.db", "protected.db", "protected.key"}) {
    EXPECT_TRUE(std::filesystem::exists(data.folder / file)) << file;
  }
  Session next(options);
  EXPECT_EQ(engine::Settings::GetInt("PassLevelTime"), 7);
  EXPECT_EQ(engine::SaveFileStore::GetTimeSpan("DateTimeOffset"), -90s);
  EXPECT_EQ(engine::ProtectedStore::GetInt("RemoveAdsLevel", 1), 3);
  EXPECT_TRUE(engine::ProtectedStore::GetBool("VideoRemovedAds", false));
}

// The hub carries the language component, so the table is read and a language is in force before
// the first screen shows a text.
TEST(Session, TheHubPutsALanguageInForceFromTheStart) {
  const SessionData data;
  RunOptions options;
  options.audio = false;
  options.dataDir = data.Path();
  Session session(options);
  ASSERT_TRUE(session.Start()) << "the loading scene builds the hub";
  const game::MyLanguage* language = game::HubLanguage();
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(sdk::localization::Get().CurrentLanguage(), game::LanguageName(language->curLanguage));
  EXPECT_TRUE(sdk::localization::Get().HasText(game::TextKeys::kTimeLeft)) << "the shipped table is read";
}

}  // namespace
}  // namespace app
